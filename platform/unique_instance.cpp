// SPDX-License-Identifier: MIT
// The single-instance guard: flock() on a per-user lock file. The kernel drops the lock when the
// process ends, however it ends, so a killed copy never blocks the next start; the file sits in
// a directory that only this user can write, so no other user can hold it.
#include "platform/unique_instance.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gdk/gdk.h>

namespace Platform {
namespace {

// Checked with lstat: a link, even to a private directory, may be swapped under us.
bool IsPrivateDirectory(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
         (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// Fixed places only: XDG_RUNTIME_DIR and TMPDIR differ between a terminal, a menu, sudo and
// su, and two copies that look in two places both start.
std::string PrivateDirectory() {
  const std::string uid = std::to_string(getuid());
  const std::string runtime = "/run/user/" + uid;
  if (IsPrivateDirectory(runtime)) return runtime;

  const std::string dir = "/tmp/velmora-qz-" + uid;
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // The mode is set, not left to the umask: under umask 0277 the folder would be made 0500, in
  // which no lock file can be made, by this start or any later one. A folder of ours that
  // others cannot enter but we cannot use either is repaired; one open to others is not (they
  // may have put anything in it), nor is someone else's or a link. /tmp's sticky bit keeps
  // others from replacing our entry between the look and the change.
  struct stat info {};
  if (lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
      (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && (info.st_mode & 07777) != 0700) {
    chmod(dir.c_str(), 0700);
  }
  if (!IsPrivateDirectory(dir)) return {};
  return dir;
}

// Opens the lock file, in a private folder, made 0600 whatever the umask.
int OpenLockFile(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == EACCES) {
    // Left read-only by a start under a restrictive umask: the folder is ours and private, so
    // the name cannot be a link put there by someone else.
    if (chmod(path.c_str(), 0600) != 0) return -1;
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) == 0 && (info.st_mode & 07777) != 0600) fchmod(fd, 0600);
  return fd;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string DisplayKey(std::string_view displayName) {
  const std::size_t colon = displayName.rfind(':');
  if (colon == std::string_view::npos) return {};
  std::string_view host = displayName.substr(0, colon);
  std::string_view number = displayName.substr(colon + 1);
  number = number.substr(0, number.find('.'));  // the screen does not matter
  if (!IsDigits(number) || number.size() > 9) return {};
  if (host == "unix") host = {};
  std::string key;
  for (char c : host) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-';
    key += plain ? c : '_';
  }
  if (!key.empty()) key += '_';
  key.append(number);
  return key.size() <= 200 ? key : std::string();
}

std::string UniqueInstanceLockPath(const std::string& identifier, std::string_view displayName) {
  if (identifier.empty() || identifier.find('/') != std::string::npos) return {};
  const std::string display = DisplayKey(displayName);
  if (display.empty()) return {};
  const std::string dir = PrivateDirectory();
  if (dir.empty()) return {};
  return dir + "/" + identifier + ".display-" + display + ".lock";
}

TUniqueInstance::~TUniqueInstance() {
  if (fd_ >= 0) close(fd_);
}

bool TUniqueInstance::Register() {
  if (fd_ >= 0) return true;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return true;
  const std::string path = UniqueInstanceLockPath(identifier_, gdk_display_get_name(display));
  if (path.empty()) return true;
  // Never unlinked: removing a lock file lets two copies lock two different files.
  const int fd = OpenLockFile(path);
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
