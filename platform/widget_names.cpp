// SPDX-License-Identifier: MIT
// Design names of controls.
#include "platform/widget_names.h"

namespace Platform {
namespace {

// Null until SetWidgetNamedHook installs one; while it is null, NameWidget still sets the widget
// name but calls nothing else.
TWidgetNamedHook gNamedHook = nullptr;

}  // namespace

void SetWidgetNamedHook(TWidgetNamedHook hook) {
  gNamedHook = hook;
}

void NameWidget(GObject* object) {
  if (!GTK_IS_WIDGET(object)) return;
  const gchar* id = gtk_buildable_get_name(GTK_BUILDABLE(object));
  if (!id) return;
  GtkWidget* widget = GTK_WIDGET(object);
  gtk_widget_set_name(widget, id);
  // Called only after gtk_widget_set_name, so the hook always receives a widget that already
  // carries its builder id as its name.
  if (gNamedHook) gNamedHook(widget, id);
}

}  // namespace Platform
