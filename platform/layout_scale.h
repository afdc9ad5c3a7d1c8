// SPDX-License-Identifier: MIT
// Layout scaling: the windows' pixel positions and sizes are those of a form drawn on a 96 dpi
// screen with a 10-point font, and are multiplied by one factor taken from the resolution and
// font the toolkit draws text with.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

// What the desktop's text needs against the designed 96 dpi and 10-point font: (dpi / 96) x
// (font points / 10), read once from the toolkit's settings (Xft/DPI, Gtk/FontName). Never below
// 1: a smaller font leaves the layout as designed. Exactly 1 at the defaults.
double DesktopTextScale();

// The factor for a window whose client area is designed at designWidth x designHeight: the text
// scale, reduced where the scaled window would not fit the work area of the monitor it opens
// on, but never below 1.
double WindowScale(GdkScreen* screen, int designWidth, int designHeight);

// The widest client area a window scaled by factor may have: the width of the work area it
// opens on, less the room the window manager's frame takes.
int MaxClientWidth(GdkScreen* screen, double factor);

// Scales a form read from its description: every size request and every position in a
// GtkFixed below window (window included), the pixel font sizes of labels' attributes and the
// check marks of check boxes and radio buttons. Returns the factor used; at 1 nothing is done.
double ScaleToDesktop(GtkWindow* window);

// A designed length at the factor, rounded to whole pixels.
int ScalePixels(int designPixels, double factor);

}  // namespace Platform
