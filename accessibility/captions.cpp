// SPDX-License-Identifier: MIT
// Names from captions and units.
#include "accessibility/captions.h"

#include "accessibility/accessibles.h"

namespace Accessibility {
namespace {

constexpr char kCaptionKey[] = "velmora-caption";  // on a control: its caption
constexpr char kUnitKey[] = "velmora-unit";        // on a control: its unit label

GtkWidget* Attached(GtkWidget* widget, const char* key) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), key));
}

void NameByCaption(GtkWidget* control, AtkObject* accessible) {
  SetNameIfChanged(accessible, CaptionAndUnit(control));
}

// A caption or unit changed its text: the control's accessible, if made, is renamed.
void FollowCaption(GObject*, GParamSpec*, gpointer control) {
  if (AtkObject* made = Made(GTK_WIDGET(control))) NameByCaption(GTK_WIDGET(control), made);
}

}  // namespace

std::string ShownText(GtkWidget* widget) {
  const gchar* text = nullptr;
  if (GTK_IS_LABEL(widget)) {
    text = gtk_label_get_text(GTK_LABEL(widget));
  } else if (GTK_IS_BUTTON(widget)) {
    text = gtk_button_get_label(GTK_BUTTON(widget));
  } else if (GTK_IS_ENTRY(widget)) {
    text = gtk_entry_get_text(GTK_ENTRY(widget));
  }
  return text ? text : "";
}

GtkWidget* CaptionOf(GtkWidget* control) {
  return Attached(control, kCaptionKey);
}
GtkWidget* UnitOf(GtkWidget* control) {
  return Attached(control, kUnitKey);
}

// A comma before the unit is read as a short pause, and is not spoken as a symbol at a screen
// reader's usual punctuation level, as brackets would be.
std::string CaptionAndUnit(GtkWidget* control) {
  std::string text = ShownText(CaptionOf(control));
  if (GtkWidget* unit = UnitOf(control)) {
    const std::string shown = ShownText(unit);
    if (!shown.empty()) text += ", " + shown;
  }
  return text;
}

void SetCaption(GtkWidget* control, GtkWidget* caption, GtkWidget* unit) {
  if (!Loaded()) return;
  g_object_set_data(G_OBJECT(control), kCaptionKey, caption);
  if (unit) g_object_set_data(G_OBJECT(control), kUnitKey, unit);
  // gail reads the labelled-by relation from the control's mnemonic labels each time. A screen
  // reader names a labelled control by its labels' texts rather than by its name, and reads
  // several labels in no set order: a control with a unit is named, not labelled by the caption.
  if (!unit) gtk_widget_add_mnemonic_label(control, caption);
  DeclareRelation(caption, ATK_RELATION_LABEL_FOR, control);
  // A label keeps its text as its name: a result is read as its value.
  if (GTK_IS_LABEL(control)) return;
  WhenMade(control, NameByCaption);
  g_signal_connect(caption, "notify::label", G_CALLBACK(FollowCaption), control);
  if (unit) g_signal_connect(unit, "notify::label", G_CALLBACK(FollowCaption), control);
}

}  // namespace Accessibility
