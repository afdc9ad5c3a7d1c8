// SPDX-License-Identifier: MIT
// The single-instance guard: flock() on a per-user lock file. The kernel drops the lock when the
// process ends, however it ends, so a killed copy never blocks the next start; the file sits in
// a directory that only this user can write, so no other user can hold it.
#include "platform/unique_instance.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {
namespace {

bool IsPrivateDirectory(const std::string& path, bool followLink) {
  struct stat info {};
  const int rc = followLink ? stat(path.c_str(), &info) : lstat(path.c_str(), &info);
  return rc == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string PrivateDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // The runtime directory is the user's own by definition; check it all the same, since the
  // variable comes from the environment.
  if (runtime && runtime[0] == '/' && IsPrivateDirectory(runtime, true)) return runtime;

  const char* tmp = std::getenv("TMPDIR");
  std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
  std::string dir = base + "/velmora-qz-" + std::to_string(getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Someone else may have made it first, or made it a link: then it is not ours to use.
  if (!IsPrivateDirectory(dir, false)) return {};
  return dir;
}

}  // namespace

std::string UniqueInstanceLockPath(const std::string& identifier) {
  if (identifier.empty() || identifier.find('/') != std::string::npos) return {};
  const std::string dir = PrivateDirectory();
  if (dir.empty()) return {};
  return dir + "/" + identifier + ".lock";
}

TUniqueInstance::~TUniqueInstance() {
  if (fd_ >= 0) close(fd_);
}

bool TUniqueInstance::Register() {
  if (fd_ >= 0) return true;
  const std::string path = UniqueInstanceLockPath(identifier_);
  if (path.empty()) return true;
  // Never unlinked: removing a lock file lets two copies lock two different files.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    close(fd);
    return !held;
  }
  fd_ = fd;
  return true;
}

}  // namespace Platform
