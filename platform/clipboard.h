// SPDX-License-Identifier: MIT
// Copying what a window shows to the desktop's clipboard: a shortcut from anywhere in the
// window, and a menu on a right-click over one of the texts it offers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

namespace Platform {

// A text a window offers for copying: the control that shows it (a right-click there offers
// it), its caption, and the text as shown.
struct TCopyable {
  GtkWidget* control = nullptr;
  std::string caption;
  std::string text;
  // The widgets of its row beside it (its caption, its unit). A control that takes no click (a
  // disabled entry) is offered by a right-click anywhere on its row that reaches the window.
  std::vector<GtkWidget*> row = {};
};

// One line per text: its caption, a tab, the text, and a line feed.
std::string CopyLines(const std::vector<TCopyable>& texts);

// Puts text on the clipboard of the widget's display. A clipboard manager that the desktop
// runs keeps it once the program has ended: the toolkit hands the clipboard over when its
// main loop ends.
void CopyToClipboard(GtkWidget* widget, const std::string& text);

// What a window copies, and how it says so.
struct TCopying {
  // The texts the window shows at the moment (those of the page in front), in reading order.
  std::function<std::vector<TCopyable>()> shown;
  // The menu's two items: one text, and all of them.
  std::string copyOne;
  std::string copyAll;
  // Called once something is copied, with the widget that has the keyboard focus (or the
  // window): where an announcement for a screen reader goes.
  std::function<void(GtkWidget* focus)> copied;
};

// Ctrl+Shift+C, from anywhere in the window, copies every text shown; a right-click on the
// control showing one of them opens a menu offering that text alone or all of them. No control
// takes the focus for it. The menu of every text entry of the window offers them all too.
void EnableCopying(GtkWindow* window, TCopying copying);

}  // namespace Platform
