// SPDX-License-Identifier: MIT
// Every control's accessible carries the control's design name as its accessible id, where
// screen readers and end-to-end tests find it.
#pragma once

#include <gtk/gtk.h>

namespace Accessibility {

// Names the accessible of a control of a description with its design name when it is made, and
// at once when it is made already; then applies what the program declared for it. Installed as
// the platform's widget-named hook before any form is read.
void NameAccessible(GtkWidget* widget, const char* id);

}  // namespace Accessibility
