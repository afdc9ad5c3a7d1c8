// SPDX-License-Identifier: MIT
// The single-instance guard: the first copy of the program on a display holds an identifier for
// its whole life; later copies learn that it is held.
#pragma once

#include <string>
#include <string_view>

namespace Platform {

class TUniqueInstance {
 public:
  explicit TUniqueInstance(std::string identifier) : identifier_(std::move(identifier)) {}
  TUniqueInstance(const TUniqueInstance&) = delete;
  TUniqueInstance& operator=(const TUniqueInstance&) = delete;
  ~TUniqueInstance();

  // Registers the identifier for this process on the default display. Returns false when
  // another process holds it. When no guard can work here (no private directory, no locking),
  // returns true: the program starts rather than refusing.
  bool Register();

  const std::string& Identifier() const { return identifier_; }

 private:
  std::string identifier_;
  int fd_ = -1;
};

// The display part of the lock file's name, one per server whatever the spelling: ":0",
// ":00", ":0.1" and "unix:0" are the local server 0 ("0"); the loopback names ("localhost",
// "127.0.0.1", "::1") reach this machine over TCP ("localhost_10"; Register takes the local
// name's lock instead when the server says it is the local one); another host keeps its name,
// in lower case ("host_10"). The display number is read as a number, the screen is ignored.
// Empty for a name that is no X display name.
std::string DisplayKey(std::string_view displayName);

// The lock file that stands for the identifier on a display, in a directory that only this
// user can write and that does not depend on the environment, so that every start of the same
// user meets it: the runtime directory the system makes for the user (/run/user/<uid>) when it
// is ours and private, else /tmp/velmora-qz-<uid>, made private. Empty when no such place can be
// had.
std::string UniqueInstanceLockPath(const std::string& identifier, std::string_view displayName);

}  // namespace Platform
