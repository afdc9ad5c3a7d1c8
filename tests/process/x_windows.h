// SPDX-License-Identifier: MIT
// Looks at the X server from outside the program: which windows a process has mapped, and
// how to ask one to close as a window manager would.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <X11/Xlib.h>

namespace XWindows {

struct TClientWindow {
  Window id;
  pid_t pid;
  std::string title;
  bool viewable;
  int x, y, width, height;  // root coordinates of the client area
};

// Every client window (one with _NET_WM_PID) below the roots of the display's screens, mapped
// or not.
std::vector<TClientWindow> ClientWindows(Display* display);

// The viewable client windows of one process.
std::vector<TClientWindow> ViewableWindowsOf(Display* display, pid_t pid);

// Sends WM_DELETE_WINDOW, as the title bar's close button does.
void RequestClose(Display* display, Window window);

// Asks the window manager to activate the window, as a pager does (source 2), which it honours
// whatever its rules for new windows.
void RequestActivation(Display* display, Window window);

// The window the window manager says is active (_NET_ACTIVE_WINDOW); None when none is.
Window ActiveWindow(Display* display);

// Minimises the window, as its title bar's button does.
void Iconify(Display* display, Window window);

// Asks the window manager to show another desktop (numbered from 0).
void SwitchDesktop(Display* display, long desktop);

// A real left click at root coordinates (XTEST).
void ClickAt(Display* display, int x, int y);

// Real presses and releases of keys (XTEST), one after the other, to the window with the
// keyboard focus.
void PressKeys(Display* display, const std::vector<KeySym>& keys);

}  // namespace XWindows
