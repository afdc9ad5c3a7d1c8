// SPDX-License-Identifier: MIT
// The grade tab: reads the ramp's and the helix's entries, writes both their results.
#include "app/tabs/grade_tab.h"

#include "app/entry_rules.h"
#include "app/tabs/tabbed_form.h"
#include "platform/controls.h"

namespace Tabs {
namespace {

constexpr TFocusChain kFocusChains[] = {
    {"GradeTabSheet",
     {"GradeLengthEdit", "GradeRiseEdit", "GradePercentEdit", "GradeRiseRadioButton",
      "GradePercentRadioButton", "HelixGroupBox"}},
    {"HelixGroupBoxClient", {"HelixRadiusEdit", "HelixRiseEdit", nullptr, nullptr}},
};

const Platform::THandlerBinding kHandlers[] = {
    VELMORA_TAB_HANDLER(TGradeTab, GradeChange),
};

// An empty entry reads as 0, which the calculators take as no length or no rise.
long double Read(GtkEntry* entry) {
  const EntryRules::TReading reading = EntryRules::ReadNumber(gtk_entry_get_text(entry));
  return reading.special ? 0.0L : reading.value;
}

}  // namespace

TGradeTab::TGradeTab() : TTabOf(Results::kGradeTab, Results::ListOf(kFocusChains)) {}

Results::TList<Platform::THandlerBinding> TGradeTab::Handlers() {
  return Results::ListOf(kHandlers);
}

void TGradeTab::Loaded(const Platform::TForm& form) {
  GradeLengthEdit = form.Get<GtkEntry>("GradeLengthEdit");
  GradePercentRadioButton = form.Get<GtkToggleButton>("GradePercentRadioButton");
  GradeRiseEdit = form.Get<GtkEntry>("GradeRiseEdit");
  GradePercentEdit = form.Get<GtkEntry>("GradePercentEdit");
  HelixRadiusEdit = form.Get<GtkEntry>("HelixRadiusEdit");
  HelixRiseEdit = form.Get<GtkEntry>("HelixRiseEdit");
}

void TGradeTab::Create() {
  GradeChange(nullptr);
}

// The radio buttons choose the entry typed into; the other shows the result. Inside the
// losing button's "toggled" the gaining one already reports active, so both runs agree.
void TGradeTab::GradeChange(GObject*) {
  const bool percentTyped = IsTicked(GradePercentRadioButton);
  gtk_widget_set_sensitive(GTK_WIDGET(GradeRiseEdit), !percentTyped);
  gtk_widget_set_sensitive(GTK_WIDGET(GradePercentEdit), percentTyped);
  GtkEntry* typedEntry = percentTyped ? GradePercentEdit : GradeRiseEdit;
  // Chosen while it showed that there was no answer: that text is no number, so the entry
  // starts empty (which runs this handler again, from the empty entry).
  if (gtk_entry_get_text(typedEntry) == Results::kNoResult) Platform::SetText(typedEntry, "");
  const long double length = Read(GradeLengthEdit);
  const long double typed = Read(typedEntry);
  const long double radius = Read(HelixRadiusEdit);
  const long double rise = Read(HelixRiseEdit);
  ResultControls().Show(Results::GradeTab(length, percentTyped, typed, radius, rise));
}

}  // namespace Tabs
