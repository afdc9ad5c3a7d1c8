// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow, and so do
// the group boxes, pages and window that hold them, within the screen's work area.
#pragma once

#include <gtk/gtk.h>

#include "platform/layout_scale.h"

namespace Platform {

// Fits the window's controls placed in GtkFixed containers to their contents, as the toolkit
// measures them once their texts are written, on every page of a notebook (not only the one in
// front), before the window is first shown and again when the desktop's text changes:
// - a label, button, check box or radio button whose text is wider than its box grows to the
//   right (a right-aligned label first into the free room on its left), and pushes the controls
//   on its right along by as much;
// - a list or an entry lower than its text grows around its box's vertical centre; so does,
//   when the text is not drawn at the designed size, a control whose text is drawn above or
//   below its box. A control growing into one below it pushes that one down (and controls side
//   by side on a row stay level); a scaled list too narrow for its chosen item widens as a
//   label does, and a notebook too narrow for its row of tabs, or too small for what its pages
//   hold, grows;
// - a group box, page or client area keeps its size while what it holds still fits with the
//   room it had round it as designed (at most as much as its left and top margins), and grows
//   past that (a group box at least to its caption); a notebook grows with its largest page;
//   a grown group box or notebook pushes what lies on its right or below it, and the window's
//   client area grows with them all;
// - the window grows no wider than the work area of its screen (less its frame, as the scaling
//   allows): past that, every label, button, check box, radio button, group box caption, tab
//   caption and text sized to itself (the about window's link) whose text grew grows by one
//   common amount, the largest that fits, and its text is cut with an ellipsis at its end (a
//   list too, where it would have widened); the control keeps the whole text (its accessible
//   name) and shows it as its tooltip;
// - the window grows no taller than the work area either: a text cannot be cut in height, so
//   past that the window's texts are drawn in the desktop's font at the largest size that fits
//   (never smaller than the layout's scale, at which the window fits as designed).
// Nothing shrinks; at the designed resolution and font nothing changes. What it changes is
// noted in design first, so that the window can be laid out again from its design.
void FitChildrenToContent(GtkWindow* window, double scale, TDesign* design);

}  // namespace Platform
