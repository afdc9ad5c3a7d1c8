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
// - a control whose text is drawn higher than its box, and a list lower than its item text,
//   grows around its box's vertical centre;
// - a group box, page or notebook whose contents grew grows by as much (to the right and down,
//   pushing what lies on its right or below it), and at least to its own natural size (a
//   caption, the row of tabs); the window's client area grows with them.
// Nothing shrinks; at the designed resolution and font nothing changes.
void FitChildrenToContent(GtkWindow* window);

}  // namespace Platform
