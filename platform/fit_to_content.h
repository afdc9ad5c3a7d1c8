// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow, and so do
// the group boxes, pages and window that hold them.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// Fits the window's controls placed in GtkFixed containers to their contents, as the toolkit
// measures them once their texts are written:
// - a label, button, check box or radio button whose text is wider than its box grows to the
//   right (a right-aligned label first into the free room on its left), and pushes the controls
//   on its right along by as much;
// - a list lower than its item text grows around its box's vertical centre; so does, when the
//   form is scaled (scale, not 1), a control whose text is drawn above or below its box; a
//   scaled list too narrow for its chosen item widens as a label does, and a notebook whose tabs
//   or pages it cuts grows;
// - a group box, page or client area keeps its size while what it holds still fits with the
//   room it had round it as designed (at most as much as its left and top insets), and grows
//   past that (a group box at least to its caption); a notebook grows with its largest page;
//   a grown group box or notebook pushes what lies on its right or below it, and the window's
//   client area grows with them all.
// - the window grows no wider than the work area of its screen (less its frame, as the scaling
//   allows): past that, every label, button, check box, radio button and group box caption
//   whose text grew grows by one common amount, the largest that fits, and its text is cut with
//   an ellipsis at its end (a list too, where it would have widened); the control keeps the
//   whole text (its accessible name) and shows it as its tooltip.
// Nothing shrinks; at the designed resolution and font nothing changes.
void FitChildrenToContent(GtkWindow* window, double scale);

}  // namespace Platform
