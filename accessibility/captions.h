// SPDX-License-Identifier: MIT
// Controls named for assistive technology by the captions shown beside them.
#pragma once

#include <string>

#include <gtk/gtk.h>

namespace Accessibility {

// Names a control by the caption shown beside it (a label, or a radio button for the entry it
// chooses) and by the unit shown after it, if any ("Courant, mA"). The caption labels the
// control (ATK label-for); a control without a unit is also labelled by the caption (ATK
// labelled-by). A control that is not a label takes the caption's text (and the unit's) as its
// accessible name, and follows them when they change; a label (a result) keeps its own text
// as its name.
void SetCaption(GtkWidget* control, GtkWidget* caption, GtkWidget* unit = nullptr);

// The text a caption, a unit or a result shows: a label's, a button's or an entry's.
std::string ShownText(GtkWidget* widget);

// The caption's text, and the unit's after a comma when the control has one: "Courant, mA".
std::string CaptionAndUnit(GtkWidget* control);

// The control's caption and unit, as SetCaption gave them; null when none.
GtkWidget* CaptionOf(GtkWidget* control);
GtkWidget* UnitOf(GtkWidget* control);

}  // namespace Accessibility
