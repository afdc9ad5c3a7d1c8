// SPDX-License-Identifier: MIT
// Design names, captions and roles for widgets and for assistive technology.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// Gives a control of a description its builder id (its design name) as widget name and as
// accessible id. The accessible is named when it is made, which only assistive technology
// asks for; one made already is named at once. Objects that are not widgets are left alone.
void NameWidget(GObject* object);

// Names a control by the caption shown beside it (a label, or a radio button for the entry it
// chooses): the control is labelled by the caption and the caption labels the control, as ATK
// relations. A control that is not a label also takes the caption's text as its accessible
// name, and follows it when the text changes; a label (a result) keeps its own text as its
// name. Nothing is made now: the relations and the name are set when assistive technology
// first asks for either accessible.
void SetCaption(GtkWidget* control, GtkWidget* caption);

// The role the widget's accessible has (a window shown as a dialog), set when it is made.
void SetAccessibleRole(GtkWidget* widget, AtkRole role);

}  // namespace Platform
