// SPDX-License-Identifier: MIT
// The single-instance guard: flock() on a per-user lock file. The kernel drops the lock when the
// process ends, however it ends, so a killed copy never blocks the next start; the file sits in
// a directory that only this user can write, so no other user can hold it.
#include "platform/unique_instance.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>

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

// The names of this machine's loopback interface, through which a display name reaches this
// machine's own X server over TCP.
bool IsLoopbackHost(std::string_view host) {
  if (host.size() == 9 && g_ascii_strncasecmp(host.data(), "localhost", 9) == 0) return true;
  if (host == "::1" || host == "[::1]") return true;
  // 127.0.0.0/8, written as an address.
  if (host.substr(0, 4) != "127.") return false;
  return host.find_first_not_of("0123456789.") == std::string_view::npos;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Whether the server this connection reaches over TCP to this machine is the one this machine
// serves as ":number". Usually it is, but a forwarded display (ssh -X listens on
// localhost:10 and up) can sit on the port of a local display number too. Asked of the
// servers: the toolkit's leader window carries our process id on ours; read through a second
// connection to ":number", it is there only if that is the same server.
bool IsLocalServer(GdkDisplay* display, const std::string& number) {
  Display* ours = GDK_DISPLAY_XDISPLAY(display);
  const Window leader = GDK_WINDOW_XID(gdk_display_get_default_group(display));
  XSync(ours, False);  // the leader's properties are on the server before we look
  Display* local = XOpenDisplay((":" + number).c_str());
  if (!local) return false;
  // Another server may have no window of that number: its error is expected, not fatal.
  gdk_error_trap_push();
  bool same = false;
  const Atom pidAtom = XInternAtom(local, "_NET_WM_PID", True);
  if (pidAtom != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    same = XGetWindowProperty(local, leader, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                              &count, &after, &data) == Success &&
           data && format == 32 && count == 1 &&
           *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(getpid());
    if (data) XFree(data);
  }
  XSync(local, False);
  gdk_error_trap_pop();
  XCloseDisplay(local);
  return same;
}

}  // namespace

std::string DisplayKey(std::string_view displayName) {
  const std::size_t colon = displayName.rfind(':');
  if (colon == std::string_view::npos) return {};
  std::string_view host = displayName.substr(0, colon);
  std::string_view number = displayName.substr(colon + 1);
  number = number.substr(0, number.find('.'));  // the screen does not matter
  if (!IsDigits(number)) return {};
  // A number, however written: ":071" is display 71.
  number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
  if (number.size() > 9) return {};
  if (host == "unix") host = {};
  if (IsLoopbackHost(host)) host = "localhost";
  std::string key;
  for (char c : host) {
    c = g_ascii_tolower(c);  // host names are case-insensitive
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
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
  std::string name = gdk_display_get_name(display);
  // TCP to this machine's own server takes the lock of its local name.
  constexpr std::string_view kLoopback = "localhost_";
  const std::string key = DisplayKey(name);
  if (key.compare(0, kLoopback.size(), kLoopback) == 0) {
    const std::string number = key.substr(kLoopback.size());
    if (IsLocalServer(display, number)) name = ":" + number;
  }
  const std::string path = UniqueInstanceLockPath(identifier_, name);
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
