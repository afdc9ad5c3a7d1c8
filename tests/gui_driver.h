// SPDX-License-Identifier: MIT
// Drives the real windows under the test's private X server: real key and mouse events sent
// through the XTEST extension, the GTK main loop pumped while the test waits for their effect.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace GuiDriver {

// Runs the main loop for about ms milliseconds.
void Pump(int ms);

// Runs the main loop until condition holds or timeoutMs passes; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs the main loop until the X server has seen and returned everything sent so far.
void Sync();

// Shows the window and waits until it is mapped and has the keyboard focus.
bool ShowAndFocus(GtkWindow* window);

// The widget's centre in root-window coordinates.
void WidgetCentre(GtkWidget* widget, int& x, int& y);

// Moves the pointer to the widget's centre and clicks the left button there (or another: 3 is
// the right one).
void Click(GtkWidget* widget, unsigned button = 1);
void ClickAt(int x, int y, unsigned button = 1);

// Gives the widget the keyboard focus with a real click (for entries) or grab_focus.
void Focus(GtkWidget* widget);

// Types text as key presses (ASCII only; "," and "." by their own keys).
void Type(const std::string& text);

// Presses a key by X keysym name ("BackSpace", "Return", "Left"), with modifiers given as
// keysym names too ("Control_L").
void PressKey(const char* keysym, const char* modifier = nullptr, const char* modifier2 = nullptr);

// Empties the focused entry with real keys (Ctrl+A, BackSpace), trying again if the keys came
// before the entry could take them; returns whether it is empty.
bool ClearFocusedEntry(GtkWidget* entry);

// Puts text on the clipboard and pastes it with Ctrl+V into the focused widget.
void Paste(const std::string& text);

// The CLIPBOARD selection as another X client reads it (xsel, a process of its own), while the
// main loop runs so that this process can answer as its owner; nullopt when xsel cannot run.
std::optional<std::string> ClipboardOfAnotherClient();

// A modal window runs its own loop, inside which the test's code cannot go on: calls open,
// runs script from inside that loop once the window found by shown (nullptr while there is
// none) is up and active, then waits until it is gone. A window mapped without the focus is
// presented and clicked as a user would; one that never gets it is hidden after 15 s, which ends
// its loop. Returns whether the script ran and the window went.
bool WhileShown(const std::function<GtkWidget*()>& shown, const std::function<void()>& open,
                const std::function<void()>& script);

// The open toplevel window whose widget name is name, if it is visible; nullptr otherwise.
GtkWidget* VisibleWindowNamed(const char* name);

// The text of the message in a visible error report; empty when none is open.
std::string ErrorReportMessage();

// The error report runs its own modal loop, inside which the test's code cannot go on. So a
// watcher on the main loop answers every report that appears with a real click on its OK
// button, and keeps the texts it saw. TakeErrorReports returns them and forgets them.
void StartAnsweringErrorReports();
std::vector<std::string> TakeErrorReports();

}  // namespace GuiDriver
