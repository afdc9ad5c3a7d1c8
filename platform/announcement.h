// SPDX-License-Identifier: MIT
// Short messages for assistive technology about something done that shows no change on screen.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// Tells assistive technology the message, as a notification of the widget's window: a screen
// reader speaks it whatever has the focus, and again each time it is told. Nothing without the
// accessibility module.
void Announce(GtkWidget* widget, const char* message);

}  // namespace Platform
