// SPDX-License-Identifier: MIT
// The single-instance guard: the first copy of the program on an X server holds an identifier
// for its whole life; later copies of the same user on that server learn that it is held.
#pragma once

#include <string>

#include <gdk/gdk.h>

#include "base/glib_ptr.h"

namespace Platform {

class TUniqueInstance {
 public:
  explicit TUniqueInstance(std::string identifier) : identifier_(std::move(identifier)) {}
  TUniqueInstance(const TUniqueInstance&) = delete;
  TUniqueInstance& operator=(const TUniqueInstance&) = delete;
  // Gives the identifier up, if this object holds it.
  ~TUniqueInstance();

  // Registers the identifier for this process on the X server of the default display, through
  // the toolkit's own connection and nothing else. Returns false when another client of that
  // server holds it. When the guard cannot work (no display, an error from the server), returns
  // true: the program starts rather than refusing.
  bool Register();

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
