// SPDX-License-Identifier: MIT
// Controls carry their design names: the builder id as the widget's name, and, through a hook,
// wherever else a name is wanted (the accessibility layer makes it the accessible id).
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// Called with each control of a description as it is named.
using TWidgetNamedHook = void (*)(GtkWidget* widget, const char* id);

// Installs the one hook; it must be in place before the first form is read.
void SetWidgetNamedHook(TWidgetNamedHook hook);

// Gives a control of a description its builder id (its design name) as its widget name, then
// passes it to the hook. Objects that are not widgets (list stores, cell renderers) are left.
void NameWidget(GObject* object);

}  // namespace Platform
