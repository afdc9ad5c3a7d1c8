// SPDX-License-Identifier: MIT
// The single-instance guard: the first copy of the program on an X server holds an identifier
// until it ends; later copies of the same user on that server learn that it is held, and ask
// the window manager to bring the first copy's main window forward.
#pragma once

#include <string>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"

namespace Platform {

class TUniqueInstance {
 public:
  explicit TUniqueInstance(std::string identifier) : identifier_(std::move(identifier)) {}
  TUniqueInstance(const TUniqueInstance&) = delete;
  TUniqueInstance& operator=(const TUniqueInstance&) = delete;
  // Gives the identifier up, if this object holds it.
  ~TUniqueInstance() { Release(); }

  // Registers the identifier for this process on the X server of the default display, through
  // the toolkit's own connection and nothing else. Returns false when another client of that
  // server holds it, having asked the window manager to activate the window that client
  // published (see Publish), as a pager does: a minimised window comes back, one on another
  // desktop is brought forward. When the guard cannot work (no display, an error from the
  // server), returns true: the program starts rather than refusing.
  bool Register();

  // Publishes the window (realized) as the one a later copy asks forward. Nothing while the
  // identifier is not held here.
  void Publish(GtkWindow* window);

  // Gives the identifier up now: the server has taken it back when this returns, so a copy
  // started next holds it.
  void Release();

  const std::string& Identifier() const { return identifier_; }

 private:
  std::string identifier_;
  Base::TObjectRef<GdkDisplay> display_;  // referenced while window_ is ours
  unsigned long window_ = 0;              // the X window that owns the selection; 0: none
};

// The X selection that stands for the identifier and the user on a server. Selections belong
// to the server, so every name of it (":0", "unix/:0", "localhost:0", a forwarded display)
// reaches the same one; the server gives it up when its owner's connection closes, however
// the process ended.
std::string UniqueInstanceSelection(const std::string& identifier, unsigned long uid);

}  // namespace Platform
