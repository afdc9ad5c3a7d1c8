// SPDX-License-Identifier: MIT
// The regulator tab: reads the part, the wanted voltage and current and the boxes, runs both
// groups' calculators, writes each group's results.
#include "app/tabs/regulator_tab.h"

#include <optional>

#include "app/entry_rules.h"
#include "app/tabs/regulator_table.h"
#include "app/tabs/tabbed_form.h"
#include "platform/controls.h"

namespace Tabs {
namespace {

constexpr TFocusChain kFocusChains[] = {
    {"RegulatorTabSheet",
     {"RegulComboBox", "CurrentRegulGroupBox", "VoltageRegulGroupBox", nullptr}},
    {"VoltageRegulGroupBoxClient",
     {"VoltageRegulNormCheckBox", "VoltageRegulEdit", nullptr, nullptr}},
    {"CurrentRegulGroupBoxClient",
     {"CurrentRegulNormCheckBox", "CurrentRegulEdit", nullptr, nullptr}},
};

const Platform::THandlerBinding kHandlers[] = {
    VELMORA_TAB_HANDLER(TRegulatorTab, RegulChange),
};

}  // namespace

TRegulatorTab::TRegulatorTab() : TTabOf(Results::kRegulatorTab, Results::ListOf(kFocusChains)) {}

Results::TList<Platform::THandlerBinding> TRegulatorTab::Handlers() {
  return Results::ListOf(kHandlers);
}

void TRegulatorTab::Loaded(const Platform::TForm& form) {
  RegulComboBox = form.Get<GtkComboBox>("RegulComboBox");
  VoltageRegulEdit = form.Get<GtkEntry>("VoltageRegulEdit");
  VoltageRegulNormCheckBox = form.Get<GtkToggleButton>("VoltageRegulNormCheckBox");
  VoltageRegulResistorUnitLabel = form.Get<GtkLabel>("VoltageRegulResistorUnitLabel");
  VoltageRegulUnitLabel2 = form.Get<GtkLabel>("VoltageRegulUnitLabel2");
  CurrentRegulEdit = form.Get<GtkEntry>("CurrentRegulEdit");
  CurrentRegulNormCheckBox = form.Get<GtkToggleButton>("CurrentRegulNormCheckBox");
  CurrentRegulResistorUnitLabel = form.Get<GtkLabel>("CurrentRegulResistorUnitLabel");
  CurrentRegulUnitLabel2 = form.Get<GtkLabel>("CurrentRegulUnitLabel2");
  Platform::PaintRule(GTK_WIDGET(form.Find("RegulatorPanel")), GTK_WIDGET(form.Window()));
}

// The first results are those of the table before it is filled, as at every start.
void TRegulatorTab::Create() {
  RegulChange(nullptr);
  Calculators::FillRegulatorTable();
}

void TRegulatorTab::RegulChange(GObject*) {
  const int index = gtk_combo_box_get_active(RegulComboBox);
  const Calculators::TRegulatorData data = Calculators::SelectRegulator(index);
  // The voltage group is written before the current entry is read: a bad current text leaves
  // fresh voltage results beside the old current results.
  const EntryRules::TReading volts = EntryRules::ReadNumber(gtk_entry_get_text(VoltageRegulEdit));
  ResultControls().Show(Calculators::ComputeVoltageGroup(
                            index, data, volts.special ? std::nullopt : std::optional(volts.value),
                            IsTicked(VoltageRegulNormCheckBox)),
                        "VoltageRegulGroupBox");
  const EntryRules::TReading milliamps =
      EntryRules::ReadNumber(gtk_entry_get_text(CurrentRegulEdit));
  ResultControls().Show(Calculators::ComputeCurrentGroup(
                            data, milliamps.special ? std::nullopt : std::optional(milliamps.value),
                            IsTicked(CurrentRegulNormCheckBox)),
                        "CurrentRegulGroupBox");
}

}  // namespace Tabs
