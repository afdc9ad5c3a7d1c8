// SPDX-License-Identifier: MIT
// The scale tab: reads the scale and the typed size, converts, writes the other size.
#include "app/tabs/scale_tab.h"

#include "app/entry_rules.h"
#include "app/tabs/scale_table.h"
#include "app/tabs/tabbed_form.h"
#include "platform/controls.h"
#include "texts/declarations.h"

namespace Tabs {
namespace {

// On the page, the frame comes before the scale list. Inside the frame's client, both entries come
// before both radio buttons, which fills all four slots.
constexpr TFocusChain kFocusChains[] = {
    {"EchelleTabSheet", {"GroupBox", "ScaleComboBox", nullptr, nullptr}},
    {"GroupBoxClient", {"RealEdit", "ReduceEdit", "RealRadioButton", "ReduceRadioButton"}},
};

// Each row binds a method name to TabNotifyThunk, which calls that method on the TScaleTab of the
// form that got the signal.
const Platform::THandlerBinding kHandlers[] = {
    VELMORA_TAB_HANDLER(TScaleTab, ScaleChange),
    VELMORA_TAB_HANDLER(TScaleTab, RealRadioButtonChange),
    VELMORA_TAB_HANDLER(TScaleTab, ReduceRadioButtonChange),
};

using Platform::SetText;

}  // namespace

TScaleTab::TScaleTab() : TTabOf(Results::kScaleTab, Results::ListOf(kFocusChains)) {}

Results::TList<Platform::THandlerBinding> TScaleTab::Handlers() {
  return Results::ListOf(kHandlers);
}

// TTabOf::Load runs this after the result controls are found and before the focus chains and
// announcements are set. Each control is looked up by its design name.
void TScaleTab::Loaded(const Platform::TForm& form) {
  ScaleLabel = form.Get<GtkLabel>("ScaleLabel");
  ScaleComboBox = form.Get<GtkComboBox>("ScaleComboBox");
  GroupBox = form.Get<GtkFrame>("GroupBox");
  RealRadioButton = form.Get<GtkRadioButton>("RealRadioButton");
  RealEdit = form.Get<GtkEntry>("RealEdit");
  RealUnitLabel = form.Get<GtkLabel>("RealUnitLabel");
  ReduceRadioButton = form.Get<GtkRadioButton>("ReduceRadioButton");
  ReduceEdit = form.Get<GtkEntry>("ReduceEdit");
  ReduceUnitLabel = form.Get<GtkLabel>("ReduceUnitLabel");
}

void TScaleTab::Translate() {
  using namespace Declarations;
  SetText(ScaleLabel, Text(kScaleString));
  SetText(GroupBox, Text(kResultString));
  SetText(GTK_BUTTON(RealRadioButton), Text(kRealString));
  SetText(RealUnitLabel, Text(kRealUnitString));
  SetText(GTK_BUTTON(ReduceRadioButton), Text(kReduceString));
  SetText(ReduceUnitLabel, Text(kReduceUnitString));
}

// Real to model first, then the first results.
void TScaleTab::Create() {
  // The sensitivity and ReduceMode start in the same real-to-model state that
  // RealRadioButtonChange sets, so ScaleChange reads RealEdit for the first results.
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), TRUE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), FALSE);
  ReduceMode = false;
  ScaleChange(nullptr);
}

void TScaleTab::ScaleChange(GObject*) {
  const int index = gtk_combo_box_get_active(ScaleComboBox);
  // ReduceMode picks the entry being typed: false reads RealEdit and converts toward the model
  // size, true reads ReduceEdit and converts toward the real size.
  GtkEntry* typed = ReduceMode ? ReduceEdit : RealEdit;
  const EntryRules::TReading reading = EntryRules::ReadNumber(gtk_entry_get_text(typed));
  // An empty or unreadable entry converts as zero, so the other entry is still rewritten rather
  // than keeping its earlier result; 12.5 typed in RealEdit converts as 12.5.
  const long double value = reading.special ? 0.0L : reading.value;
  ResultControls().Show(Calculators::ScaleConvert(index, ReduceMode, value));
}

// Each radio handler applies its own direction: the button gaining the check reports last.
void TScaleTab::RealRadioButtonChange(GObject*) {
  // Neither radio handler calls ScaleChange, so the results shown stay those of the previous
  // direction until ScaleChange next runs.
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), TRUE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), FALSE);
  ReduceMode = false;
}

void TScaleTab::ReduceRadioButtonChange(GObject*) {
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), FALSE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), TRUE);
  ReduceMode = true;
}

}  // namespace Tabs
