// SPDX-License-Identifier: MIT
// Design names, captions, units, results, roles and announcements for widgets and for assistive
// technology.
#pragma once

#include <vector>

#include <gtk/gtk.h>

namespace Platform {

// Whether GTK's accessibility module (gail) is loaded. Without it every accessible is an inert
// placeholder that no assistive technology reads, so everything below but the names is skipped
// and costs nothing at start-up.
bool AccessibilityLoaded();

// Gives a control of a description its builder id (its design name) as widget name and as
// accessible id. The accessible is named when it is made, which only assistive technology asks
// for (with or without the module); one made already is named at once.
void NameWidget(GObject* object);

// Names a control by the caption shown beside it (a label, or a radio button for the entry it
// chooses) and by the unit shown after it, if any ("Courant, mA"). The caption labels the
// control (ATK label-for); a control without a unit is also labelled by the caption (ATK
// labelled-by). A control that is not a label takes the caption's text (and the unit's) as its
// accessible name, and follows them when they change; a label (a result) keeps its own text
// as its name.
void SetCaption(GtkWidget* control, GtkWidget* caption, GtkWidget* unit = nullptr);

// Tells assistive technology which results an input controls (ATK controller-for and
// controlled-by relations), and keeps the input's accessible description equal to those
// results read out with their captions and units ("Résistance conseillée 510.0 Ω, Courant
// 19.0 mA"). A screen reader speaks the description when the input takes the focus, on "where
// am I", and at once when it changes while the input has the focus: that is how a new result
// is heard without moving the focus. A result is a label or an entry.
void SetResults(GtkWidget* input, const std::vector<GtkWidget*>& results);

// Tabbing into the tab strip announces the current tab only, not first the tab that had the
// focus when the strip last had it.
void AnnounceCurrentTabOnly(GtkNotebook* tabs);

// Reports the window's activation to assistive technology again. Just after start-up, the
// report GTK made when the window was activated may have gone out before the screen reader
// was listening to the program (one start in three, measured with Orca), which then never
// announces the window.
void ReportActiveAgain(GtkWindow* window);

// Tells assistive technology the message, as a notification of the widget's window: a screen
// reader speaks it whatever has the focus, and again each time it is told. Nothing without the
// accessibility module.
void Announce(GtkWidget* widget, const char* message);

// The role the widget's accessible has (a window shown as a dialog, a focusable link).
void SetAccessibleRole(GtkWidget* widget, AtkRole role);

// The widget's accessible name and description, replacing what the toolkit derives.
void SetAccessibleName(GtkWidget* widget, const char* name);
void SetAccessibleDescription(GtkWidget* widget, const char* description);

// The labels describe the widget: it is described by them and they are its description, so a
// screen reader reads them with the widget rather than as loose texts.
void SetDescribedBy(GtkWidget* widget, const std::vector<GtkWidget*>& labels);

}  // namespace Platform
