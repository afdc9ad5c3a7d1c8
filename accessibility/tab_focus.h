// SPDX-License-Identifier: MIT
// What assistive technology hears as the focus moves between windows and tabs.
#pragma once

#include <gtk/gtk.h>

namespace Accessibility {

// Tabbing into the tab strip announces the current tab only, not first the tab that had the
// focus when the strip last had it.
void AnnounceCurrentTabOnly(GtkNotebook* tabs);

// Reports the window's activation to assistive technology again. Just after start-up, the
// report GTK made when the window was activated may have gone out before the screen reader
// was listening to the program (one start in three, measured with Orca), which then never
// announces the window.
void ReportActiveAgain(GtkWindow* window);

}  // namespace Accessibility
