// SPDX-License-Identifier: MIT
// Windows that another X client destroys: requests the program had already sent for them fail,
// which must not end the program.
#pragma once

namespace Platform {

// Installs, once the toolkit has opened its display, an X error handler that lets pass the
// errors another client's XDestroyWindow (xdotool windowclose) causes, and hands every other
// error to the toolkit's handler, which ends the program. Until GDK has read the server's
// report of such a destruction it keeps drawing into the window: that request fails ("no such
// drawable"), and so do those built on what it should have made (the pixmap, its picture).
// Let pass: the errors of every request sent before GDK read that report, once the server
// has refused a window GDK holds alive (only another client can have destroyed it) or the
// report has come.
void TolerateWindowsLostToOtherClients();

}  // namespace Platform
