// SPDX-License-Identifier: MIT
// The results an input changes, told to assistive technology: related to the input, and read
// out in its description, which a screen reader speaks when they change while the input has the
// focus. And what the program did that shows nothing on the screen (results copied).
#pragma once

#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace Accessibility {

// A control as a screen reader meets it: named by its caption (and unit), in a group box or on
// the page.
struct TCaptioned {
  GtkWidget* control;
  GtkWidget* caption;          // null when its own text names it
  GtkWidget* unit;             // the label holding its unit; null when its text carries it
  GtkWidget* group;            // the group box it sits in; null on the page
  const char* name = nullptr;  // what names it when no caption does
};

// One tab, built once: every input and result is named by its caption (and unit); every input
// controls the results in its own group box, or all of them when it sits on the page, never
// itself (ATK controller-for, and controlled-by from the results). An input's accessible
// description reads those results out in order, with their captions and units ("Résistance
// conseillée 510.0 Ω, Courant 19.0 mA"), each group's title before results outside the input's
// group; it is written anew once the event that changed a result has been handled. A screen
// reader speaks it when the input takes the focus, on "where am I", and at once when it changes
// while the input has the focus: that is how a new result is heard without moving the focus. A
// list's chosen item carries the same description, since a screen reader follows the item once
// the arrow keys change it. Results are labels or entries, in reading order.
void AnnounceResults(const std::vector<TCaptioned>& inputs, const std::vector<TCaptioned>& results);

// Why a result shows no figure ("plus de 5 W à dissiper : pas de résistance courante"), or ""
// where it shows one: its tooltip and its accessible description, and read after its text in
// the descriptions of the inputs that announce it.
void SayWhy(GtkWidget* result, const std::string& reason);

// Tells assistive technology the message, as a notification of the widget's window: a screen
// reader speaks it whatever has the focus, and again each time it is told. Nothing without the
// accessibility module.
void Announce(GtkWidget* widget, const char* message);

}  // namespace Accessibility
