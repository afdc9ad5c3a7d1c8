// SPDX-License-Identifier: MIT
// The rail code tab: reads the code, writes the rail height.
#include "app/tabs/rail_tab.h"

#include "app/tabs/rail_table.h"
#include "app/tabs/tabbed_form.h"

namespace Tabs {
namespace {

constexpr TFocusChain kFocusChains[] = {
    {"CodeTabSheet", {"CodeComboBox", nullptr, nullptr, nullptr}},
};

const Platform::THandlerBinding kHandlers[] = {
    VELMORA_TAB_HANDLER(TRailTab, CodeChange),
};

}  // namespace

// The base gets the rail table and the page's single focus chain.
TRailTab::TRailTab() : TTabOf(Results::kRailTab, Results::ListOf(kFocusChains)) {}

Results::TList<Platform::THandlerBinding> TRailTab::Handlers() {
  return Results::ListOf(kHandlers);
}

void TRailTab::Loaded(const Platform::TForm& form) {
  CodeComboBox = form.Get<GtkComboBox>("CodeComboBox");
  HighUnitLabel = form.Get<GtkLabel>("HighUnitLabel");
}

// Runs the handler once, so the height shows before any choice is made.
void TRailTab::Create() {
  CodeChange(nullptr);
}

void TRailTab::CodeChange(GObject*) {
  // gtk_combo_box_get_active gives -1 when no code is chosen. That index goes straight to
  // RailHeight, and Show writes its result through the rail table.
  ResultControls().Show(Calculators::RailHeight(gtk_combo_box_get_active(CodeComboBox)));
}

}  // namespace Tabs
