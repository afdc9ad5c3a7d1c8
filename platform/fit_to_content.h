// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// Grows every list and label below widget (widget included) placed in a GtkFixed whose natural
// size exceeds its designed box, keeping the box's centre (lists, vertically) or its anchored
// edge (labels: the left edge, or the right one for right-aligned text).
void FitChildrenToContent(GtkWidget* widget);

}  // namespace Platform
