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

// The display part of the lock file's name: ":0", ":0.1" and "unix:0" are the same server
// ("0"); a remote one keeps its host ("host_10"). Empty for a name that is no X display name.
std::string DisplayKey(std::string_view displayName);

// The lock file that stands for the identifier on a display, in a directory that only this
// user can write and that does not depend on the environment, so that every start of the same
// user meets it: the runtime directory the system makes for the user (/run/user/<uid>) when it
// is ours and private, else /tmp/velmora-qz-<uid>, made private. Empty when no such place can be
// had.
std::string UniqueInstanceLockPath(const std::string& identifier, std::string_view displayName);

}  // namespace Platform
