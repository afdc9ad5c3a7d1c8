// SPDX-License-Identifier: MIT
// What the program says about a control to assistive technology, kept on the control and given
// to its accessible when that is made: making accessibles costs, and without an assistive
// technology asking none is made. The other parts of this folder declare through here.
#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace Accessibility {

// Whether GTK's accessibility module (gail) is loaded. Without it every accessible is an inert
// placeholder that no assistive technology reads, so nothing is declared and nothing costs.
bool Loaded();

// The accessible the toolkit made for the widget, or null: none is made here.
AtkObject* Made(GtkWidget* widget);

// Declarations of a control: the role, name and description its accessible has instead of the
// toolkit's own (a window shown as a dialog, a focusable link, a picture that says something),
// and its relations to others. Each applies at once to an accessible already made, and to the
// accessible when it is made otherwise.
void DeclareRole(GtkWidget* widget, AtkRole role);
void DeclareName(GtkWidget* widget, const std::string& name);
void DeclareDescription(GtkWidget* widget, const std::string& description);
// The widget's accessible is related to target's. Relations are added both ways by declaring
// each side: a relation's target is made with the widget's accessible.
void DeclareRelation(GtkWidget* widget, AtkRelationType type, GtkWidget* target);
// The labels describe the widget: it is described by them and they are its description, so a
// screen reader reads them with the widget rather than as loose texts.
void DeclareDescribedBy(GtkWidget* widget, const std::vector<GtkWidget*>& labels);
// Called with the widget's accessible when it is made (or at once if it is), after the other
// declarations are applied: for what is computed rather than declared (a name that follows a
// caption, a description that reads results).
using TMadeHook = void (*)(GtkWidget* widget, AtkObject* accessible);
void WhenMade(GtkWidget* widget, TMadeHook hook);

// Name and description written only when they change: every write is an event a screen reader
// may speak.
void SetNameIfChanged(AtkObject* accessible, const std::string& name);
void SetDescriptionIfChanged(AtkObject* accessible, const std::string& description);

// Applies the widget's declarations to its accessible, just made (the accessible ids' factory
// calls it).
void Dress(GtkWidget* widget, AtkObject* accessible);

}  // namespace Accessibility
