// SPDX-License-Identifier: MIT
// The single-instance guard: the first copy of the program holds an identifier for its whole
// life; later copies learn that it is held.
#pragma once

#include <string>

namespace Platform {

class TUniqueInstance {
 public:
  explicit TUniqueInstance(std::string identifier) : identifier_(std::move(identifier)) {}
  TUniqueInstance(const TUniqueInstance&) = delete;
  TUniqueInstance& operator=(const TUniqueInstance&) = delete;
  ~TUniqueInstance();

  // Registers the identifier for this process. Returns false when another process holds it.
  // When no guard can work here (no private directory, no locking), returns true: the program
  // starts rather than refusing.
  bool Register();

  const std::string& Identifier() const { return identifier_; }

 private:
  std::string identifier_;
  int fd_ = -1;
};

// The lock file that stands for the identifier, in a directory only this user can write:
// $XDG_RUNTIME_DIR when it is ours and private, else a private folder under the temporary
// directory. Empty when no such place can be had.
std::string UniqueInstanceLockPath(const std::string& identifier);

}  // namespace Platform
