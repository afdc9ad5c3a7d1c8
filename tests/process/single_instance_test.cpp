// SPDX-License-Identifier: MIT
// The real program as a process: one running copy per user and X server at most, whatever the
// server's name and whatever other clients do; no other X address ever reached; exit status 0
// on Quit and on close, and a plain message without a display.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include "tests/process/x_windows.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct TRun {
  pid_t pid = -1;
  std::string outPath;
};

std::string TempPath(const char* stem) {
  static int counter = 0;
  return std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/velmora-si-" +
         std::to_string(getpid()) + "-" + stem + std::to_string(counter++);
}

// Starts the program with extra or removed variables ("NAME=value" sets, "NAME" removes),
// through a wrapper command if one is given; its standard output and error go to one file.
TRun Start(const std::vector<std::string>& environment = {},
           const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& change : environment) {
      const std::string name = change.substr(0, change.find('='));
      replaced = replaced || entry.compare(0, name.size() + 1, name + "=") == 0;
    }
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& change : environment) {
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  TRun run;
  run.outPath = TempPath("out");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, run.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args = wrapper;
  args.push_back(VELMORA_PROGRAM);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  if (posix_spawnp(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
    run.pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return run;
}

std::string Output(const TRun& run) {
  std::ifstream in(run.outPath);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The exit status, or nothing if the process still runs after timeoutMs.
std::optional<int> WaitExit(pid_t pid, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  do {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;  // already collected
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  } while (Clock::now() < end);
  return std::nullopt;
}

// Checks condition every 20 ms until it holds or timeoutMs passes; returns it.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (condition()) return true;
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// The X selection that stands for the program's identifier ("Sorvane") and this user on a
// server: any client that owns it counts as a running copy.
std::string SelectionName(uid_t uid = getuid()) {
  return "_UNIQUE_INSTANCE_Sorvane_UID" + std::to_string(uid);
}

void Kill(const TRun& run) {
  if (run.pid <= 0) return;
  kill(run.pid, SIGKILL);
  WaitExit(run.pid, 5000);
}

// An X server of the test's own, with two screens, reached through its local socket and over
// TCP on the loopback interface, as a desktop that listens on TCP is.
class TServer {
 public:
  TServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;  // only the copy on fd 5 reaches the server
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 5);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"Xvfb",    "-displayfd", "5",          "-screen", "0",   "320x240x24",
                          "-screen", "1",          "320x240x24", "-listen", "tcp", nullptr};
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // The server writes its display number once it listens, then a newline: the pipe stays
    // open until that has come, or the server dies of the broken pipe.
    std::string text;
    pollfd ready = {fds[0], POLLIN, 0};
    char piece[16];
    ssize_t got = 0;
    while (pid_ > 0 && text.find('\n') == std::string::npos && poll(&ready, 1, 10000) == 1 &&
           (got = read(fds[0], piece, sizeof piece)) > 0) {
      text.append(piece, static_cast<std::size_t>(got));
    }
    if (text.find('\n') != std::string::npos) number_ = text.substr(0, text.find('\n'));
    close(fds[0]);
  }
  ~TServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    WaitExit(pid_, 5000);
  }
  TServer(const TServer&) = delete;
  TServer& operator=(const TServer&) = delete;

  // Its display number; empty when it did not start.
  const std::string& Number() const { return number_; }

  // A connection to name, once the server behind it answers (10 s at most); null if it never
  // does.
  static Display* Open(const std::string& name) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (;;) {
      if (Display* display = XOpenDisplay(name.c_str())) return display;
      if (Clock::now() > end) return nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

 private:
  pid_t pid_ = -1;
  std::string number_;
};

// Relays TCP connections to the loopback interface's port to a local X server's socket, as a
// forwarded display (ssh -X) makes another server answer on a TCP display port of this machine.
class TRelay {
 public:
  TRelay(int port, std::string socketPath) : socketPath_(std::move(socketPath)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ = bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(listener_, 8) == 0;
    if (listening_) thread_ = std::thread([this] { Run(); });
  }
  ~TRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listener_);
  }
  TRelay(const TRelay&) = delete;
  TRelay& operator=(const TRelay&) = delete;

  bool Listening() const { return listening_; }

 private:
  void Run() {
    std::vector<std::pair<int, int>> pairs;  // each relayed connection's two ends
    while (!stop_) {
      std::vector<pollfd> fds = {{listener_, POLLIN, 0}};
      for (const auto& [a, b] : pairs) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        const short from[2] = {fds[1 + 2 * i].revents, fds[2 + 2 * i].revents};
        const int ends[2] = {pairs[i].first, pairs[i].second};
        for (int side = 0; side < 2; ++side) {
          if (!(from[side] & (POLLIN | POLLHUP | POLLERR))) continue;
          char buffer[65536];
          const ssize_t got = read(ends[side], buffer, sizeof buffer);
          bool open = got > 0;
          for (ssize_t sent = 0; open && sent < got;) {
            const ssize_t n =
                send(ends[1 - side], buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
            open = n > 0;
            sent += open ? n : 0;
          }
          if (!open) {
            close(ends[0]);
            close(ends[1]);
            pairs[i] = {-1, -1};
            break;
          }
        }
      }
      // New connections last: the pairs above are those polled.
      if (fds[0].revents & POLLIN) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
        if (client >= 0 &&
            connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
          pairs.emplace_back(client, server);
        } else {
          if (client >= 0) close(client);
          close(server);
        }
      }
      pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](auto& p) { return p.first < 0; }),
                  pairs.end());
    }
    for (const auto& [a, b] : pairs) {
      close(a);
      close(b);
    }
  }

  std::string socketPath_;
  int listener_ = -1;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A helper process forked by the test, and the pipe on which it reports; killed with the
// object. Forked while the test has no other thread, so the child may use the C++ library.
class THelper {
 public:
  THelper() = default;
  ~THelper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (report_ >= 0) close(report_);
  }
  THelper(const THelper&) = delete;
  THelper& operator=(const THelper&) = delete;

  // Runs body(report) in a child; body writes one byte when it is ready, then what it has to
  // report, and never returns. False (and the child gone) if that byte does not come in 10 s.
  bool Start(const std::function<void(int)>& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      body(fds[1]);
      _exit(1);
    }
    close(fds[1]);
    report_ = fds[0];
    char ready = 0;
    pollfd wait = {report_, POLLIN, 0};
    return pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(report_, &ready, 1) == 1;
  }

  // What it reported since the last call (waiting a moment for what is on its way).
  std::string Read() {
    std::string text;
    pollfd more = {report_, POLLIN, 0};
    char buffer[4096];
    ssize_t got = 0;
    while (poll(&more, 1, 200) == 1 && (got = read(report_, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

 private:
  pid_t pid_ = -1;
  int report_ = -1;
};

// A process of another user (nobody, when the test runs as root) listening on the abstract
// local socket of display number <n>, where an X client of this machine looks for ":<n>".
// Any local user can take that name when no local server has it, as under ssh -X, whose
// display "localhost:<n>" has no local server behind ":<n>". It accepts and reads, and never
// answers: a client that comes waits for ever. Reports what it received.
class TListener {
 public:
  // Takes the first number from `from` up whose socket, abstract name and TCP port are free.
  explicit TListener(int from) {
    for (int n = from; n < from + 100 && number_ < 0; ++n) {
      if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) continue;
      if (!PortFree(6000 + n)) continue;
      auto helper = std::make_unique<THelper>();
      if (helper->Start([n](int report) { Serve(n, report); })) {
        number_ = n;
        helper_ = std::move(helper);
      }
    }
  }

  int Number() const { return number_; }

  // Everything it received so far, one "connection" line per connection and the bytes read.
  std::string Received() {
    received_ += helper_->Read();
    return received_;
  }

 private:
  static bool PortFree(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return free;
  }

  static void Serve(int n, int report) {
    if (geteuid() == 0) {
      const gid_t nobody = 65534;
      if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
          setresuid(nobody, nobody, nobody) != 0) {
        return;
      }
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    std::memcpy(address.sun_path + 1, name.data(), name.size());  // sun_path[0] = 0: abstract
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        listen(listener, 8) != 0 || write(report, "+", 1) != 1) {
      return;
    }
    std::vector<pollfd> fds = {{listener, POLLIN, 0}};
    for (;;) {
      if (poll(fds.data(), fds.size(), -1) <= 0) continue;
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          if (write(report, buffer, static_cast<std::size_t>(got)) < 0) return;
        } else {
          fds[i].events = 0;  // the client gave up; keep its socket, answer nothing
        }
      }
      if (fds[0].revents & POLLIN) {
        const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
          fds.push_back({client, POLLIN, 0});
          const char line[] = "connection\n";
          if (write(report, line, sizeof line - 1) < 0) return;
        }
      }
    }
  }

  int number_ = -1;
  std::unique_ptr<THelper> helper_;
  std::string received_;
};

// An Xauthority file holding one MIT-MAGIC-COOKIE-1 for this machine's display <n>, as sshd
// writes one for a forwarded display: the local name ("<host>/unix:<n>") stands for it.
std::string WriteAuthority(const std::string& path, int n, const std::string& cookie) {
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const auto counted = [](const std::string& text) {
    return std::string{static_cast<char>(text.size() >> 8), static_cast<char>(text.size() & 0xff)} +
           text;
  };
  const std::string entry = std::string{'\x01', '\x00'} +  // FamilyLocal (256)
                            counted(host) + counted(std::to_string(n)) +
                            counted("MIT-MAGIC-COOKIE-1") + counted(cookie);
  std::ofstream(path, std::ios::binary) << entry;
  return path;
}

// A client in a process of its own that writes 1 over every _NET_WM_PID written on a
// server's top-level windows, as soon as it is written.
class TPidRewriter {
 public:
  explicit TPidRewriter(const std::string& name)
      : running_(helper_.Start([&name](int report) { Run(name, report); })) {}

  bool Running() const { return running_; }
  // How many process ids it has overwritten so far.
  int Rewritten() {
    rewritten_ += static_cast<int>(helper_.Read().size());  // one byte each
    return rewritten_;
  }

 private:
  static int IgnoreErrors(Display*, XErrorEvent*) { return 0; }  // windows come and go

  static void Run(const std::string& name, int report) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return;
    XSetErrorHandler(IgnoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const unsigned long fake = 1;
    const auto rewrite = [&](Window window) {
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                             &count, &after, &data) == Success &&
          data && format == 32 && count == 1 && *reinterpret_cast<unsigned long*>(data) != fake) {
        XChangeProperty(display, window, pidAtom, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&fake), 1);
        XFlush(display);
        if (write(report, "r", 1) < 0) _exit(1);
      }
      if (data) XFree(data);
    };
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
      XSelectInput(display, RootWindow(display, screen), SubstructureNotifyMask);
    }
    XSync(display, False);
    if (write(report, "+", 1) != 1) return;
    for (;;) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == CreateNotify) {
        // Watched from now on; what was written before the watch began is read once.
        XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
        rewrite(event.xcreatewindow.window);
      } else if (event.type == PropertyNotify && event.xproperty.atom == pidAtom &&
                 event.xproperty.state == PropertyNewValue) {
        rewrite(event.xproperty.window);
      }
    }
  }

  THelper helper_;
  bool running_;
  int rewritten_ = 0;
};

// A wrapper that starts the program as another user (with no supplementary group), under a
// umask.
std::vector<std::string> AsUser(uid_t uid, const char* umask) {
  return {"sh", "-c",
          std::string("umask ") + umask + " && exec setpriv --reuid=" + std::to_string(uid) +
              " --regid=" + std::to_string(uid) + " --clear-groups \"$0\""};
}

class ProgramProcess : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display: run under scripts/with-xvfb";
  }
  void TearDown() override {
    for (const TRun& run : runs_) {
      Kill(run);
      unlink(run.outPath.c_str());
    }
    if (display_) XCloseDisplay(display_);
  }

  TRun Launch(const std::vector<std::string>& environment = {},
              const std::vector<std::string>& wrapper = {}) {
    runs_.push_back(Start(environment, wrapper));
    EXPECT_GT(runs_.back().pid, 0);
    return runs_.back();
  }

  // Waits until the process shows its window; returns it.
  std::optional<XWindows::TClientWindow> WaitForWindow(pid_t pid, int timeoutMs = 10000) {
    return WaitForWindowOn(display_, pid, timeoutMs);
  }
  std::optional<XWindows::TClientWindow> WaitForWindowOn(Display* display, pid_t pid,
                                                         int timeoutMs = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      const auto windows = XWindows::ViewableWindowsOf(display, pid);
      if (!windows.empty()) return windows.front();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

  // What the server and the process say when a copy shows no window: whether it ended (the
  // guard taken) or runs with its window unshown (a window manager that does not map it), and
  // who holds the guard.
  std::string WhyNoWindow(const TRun& run) {
    std::string why;
    if (const auto status = WaitExit(run.pid, 0)) {
      why = "it ended with status " + std::to_string(*status);
    } else {
      why = "it runs; its windows:";
      for (const XWindows::TClientWindow& w : XWindows::ClientWindows(display_)) {
        if (w.pid == run.pid)
          why += " 0x" + ToHex(w.id) + (w.viewable ? " (viewable)" : " (not viewable)");
      }
    }
    const Window owner =
        XGetSelectionOwner(display_, XInternAtom(display_, SelectionName().c_str(), False));
    why +=
        "; the guard is held by " + (owner == None ? std::string("no one") : "0x" + ToHex(owner));
    const std::string output = Output(run);
    return why + (output.empty() ? "" : "; it wrote: " + output);
  }

  static std::string ToHex(unsigned long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", value);
    return text;
  }

  std::vector<XWindows::TClientWindow> WindowsOfProgram() {
    std::vector<XWindows::TClientWindow> windows;
    for (const auto& w : XWindows::ClientWindows(display_)) {
      if (w.viewable && w.title == "Velmora.qz") windows.push_back(w);
    }
    return windows;
  }

  Display* display_ = nullptr;
  std::vector<TRun> runs_;
};

TEST_F(ProgramProcess, QuitButtonAndWindowCloseEndWithStatusZero) {
  // The Quit button sits at (256, 416), 120 x 40, in the client area.
  const TRun first = Launch();
  const auto window = WaitForWindow(first.pid);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->title, "Velmora.qz");
  EXPECT_EQ(window->width, 393);
  EXPECT_EQ(window->height, 473);
  XWindows::ClickAt(display_, window->x + 256 + 60, window->y + 416 + 20);
  EXPECT_EQ(WaitExit(first.pid, 10000), std::optional<int>(0));
  EXPECT_EQ(Output(first), "");

  const TRun second = Launch();
  const auto secondWindow = WaitForWindow(second.pid);
  ASSERT_TRUE(secondWindow);
  XWindows::RequestClose(display_, secondWindow->id);
  EXPECT_EQ(WaitExit(second.pid, 10000), std::optional<int>(0));
}

TEST_F(ProgramProcess, SecondCopyEndsSilentlyAndLeavesTheFirstAlone) {
  const TRun first = Launch();
  const auto before = WaitForWindow(first.pid);
  ASSERT_TRUE(before);
  const TRun second = Launch({"LANG=de_DE.UTF-8"});
  EXPECT_EQ(WaitExit(second.pid, 10000), std::optional<int>(0));
  EXPECT_EQ(Output(second), "");
  EXPECT_TRUE(XWindows::ViewableWindowsOf(display_, second.pid).empty());
  const auto after = XWindows::ViewableWindowsOf(display_, first.pid);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].id, before->id);
  EXPECT_EQ(after[0].title, before->title);
  EXPECT_EQ(after[0].x, before->x);
  EXPECT_EQ(after[0].y, before->y);
  EXPECT_EQ(WindowsOfProgram().size(), 1u);
}

TEST_F(ProgramProcess, ASecondStartBringsTheFirstCopysWindowForward) {
  // Out of sight, minimised or on another desktop, the running copy's window comes back when
  // the program is started again; the second copy still ends silently.
  const TRun first = Launch();
  const auto window = WaitForWindow(first.pid);
  ASSERT_TRUE(window);
  const struct {
    const char* what;
    std::function<void()> putAway;
  } cases[] = {
      {"minimised", [&] { XWindows::Iconify(display_, window->id); }},
      {"on another desktop", [&] { XWindows::SwitchDesktop(display_, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.putAway();
    ASSERT_TRUE(WaitUntil([&] { return XWindows::ViewableWindowsOf(display_, first.pid).empty(); }))
        << "the window did not go out of sight";
    const auto startedAt = Clock::now();
    const TRun second = Launch();
    EXPECT_EQ(WaitExit(second.pid, 10000), std::optional<int>(0));
    EXPECT_EQ(Output(second), "");
    const bool back = WaitUntil([&] {
      return !XWindows::ViewableWindowsOf(display_, first.pid).empty() &&
             XWindows::ActiveWindow(display_) == window->id;
    });
    EXPECT_TRUE(back) << "the first copy's window stayed out of sight";
    if (back)
      std::printf("%s: the window back and active %lld ms after the second start\n", c.what,
                  static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             Clock::now() - startedAt)
                                             .count()));
  }
  EXPECT_EQ(WindowsOfProgram().size(), 1u);
}

TEST_F(ProgramProcess, AnotherHolderOfTheIdentifierCountsAsARunningCopy) {
  // Any client holding the identifier's selection blocks a start, ours or not.
  Display* holder = XOpenDisplay(nullptr);
  ASSERT_NE(holder, nullptr);
  const Window window = XCreateSimpleWindow(holder, DefaultRootWindow(holder), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(holder, XInternAtom(holder, SelectionName().c_str(), False), window,
                     CurrentTime);
  XSync(holder, False);
  const TRun run = Launch();
  EXPECT_EQ(WaitExit(run.pid, 10000), std::optional<int>(0));
  EXPECT_TRUE(XWindows::ViewableWindowsOf(display_, run.pid).empty());
  // Released with the holder's connection, as when it is killed: the next start runs.
  XCloseDisplay(holder);
  const TRun next = Launch();
  EXPECT_TRUE(WaitForWindow(next.pid));
}

TEST_F(ProgramProcess, CopiesMeetWhateverTheirRuntimeAndTemporaryFolders) {
  // A terminal, a menu entry and sudo hand a program different XDG_RUNTIME_DIR and TMPDIR
  // values; the guard must not follow them.
  const std::string base = TempPath("env");
  ASSERT_EQ(mkdir(base.c_str(), 0700), 0);
  std::vector<std::string> dirs;
  for (const char* name : {"/run-a", "/run-b", "/tmp-a", "/tmp-b"}) {
    dirs.push_back(base + name);
    ASSERT_EQ(mkdir(dirs.back().c_str(), 0700), 0);
  }
  const TRun first = Launch({"XDG_RUNTIME_DIR=" + dirs[0], "TMPDIR=" + dirs[2]});
  ASSERT_TRUE(WaitForWindow(first.pid));
  const struct {
    std::vector<std::string> env;
  } cases[] = {
      {{"XDG_RUNTIME_DIR=" + dirs[1], "TMPDIR=" + dirs[3]}},
      {{"XDG_RUNTIME_DIR", "TMPDIR"}},
      {{"XDG_RUNTIME_DIR=/nonexistent", "TMPDIR=/nonexistent"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.front());
    const TRun other = Launch(c.env);
    EXPECT_EQ(WaitExit(other.pid, 10000), std::optional<int>(0));
    EXPECT_TRUE(XWindows::ViewableWindowsOf(display_, other.pid).empty());
  }
  EXPECT_EQ(WindowsOfProgram().size(), 1u);
  for (const TRun& run : runs_) Kill(run);
  for (const std::string& dir : dirs) rmdir(dir.c_str());
  rmdir(base.c_str());
}

TEST_F(ProgramProcess, SimultaneousStartsLeaveExactlyOne) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<TRun> batch;
    for (int i = 0; i < 10; ++i) batch.push_back(Launch());
    // The copies that lose end at their first idle moment; give them all the same deadline.
    std::vector<bool> ended(batch.size(), false);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    std::size_t endedCount = 0;
    while (endedCount < batch.size() - 1 && Clock::now() < deadline) {
      for (std::size_t i = 0; i < batch.size(); ++i) {
        if (ended[i]) continue;
        if (const auto status = WaitExit(batch[i].pid, 0)) {
          EXPECT_EQ(*status, 0);
          ended[i] = true;
          ++endedCount;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int running = 0;
    pid_t survivor = -1;
    for (std::size_t i = 0; i < batch.size(); ++i) {
      if (!ended[i] && !WaitExit(batch[i].pid, 0)) {
        ++running;
        survivor = batch[i].pid;
      }
    }
    EXPECT_EQ(running, 1);
    if (survivor > 0) {
      EXPECT_TRUE(WaitForWindow(survivor));
      kill(survivor, SIGTERM);
      WaitExit(survivor, 5000);
    }
  }
}

TEST_F(ProgramProcess, KilledCopyNeverBlocksTheNextStart) {
  // Killed at different moments of its start-up, then once with its window up.
  for (int delayMs : {0, 20, 60, 150, -1}) {
    SCOPED_TRACE(delayMs);
    const TRun victim = Launch();
    if (delayMs >= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    } else {
      ASSERT_TRUE(WaitForWindow(victim.pid));
    }
    Kill(victim);
    const TRun next = Launch();
    EXPECT_TRUE(WaitForWindow(next.pid)) << "the next copy did not start: " << WhyNoWindow(next);
    Kill(next);
  }
}

TEST_F(ProgramProcess, GuardsWithoutAnyPrivatePlaceAndWritesNothing) {
  // The per-user folders are fixed paths shared by every test on this machine, so they are
  // taken away only inside a private mount namespace (root only): there, /tmp/velmora-qz-<uid>
  // is a folder open to everyone and /run/user/<uid> is not private. The guard needs neither:
  // the second copy still ends, and nothing is left in the public folder.
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root for a private mount namespace";
  }
  const std::string uid = std::to_string(getuid());
  const std::string open_ = TempPath("open");
  ASSERT_EQ(mkdir(open_.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open_.c_str(), 0777), 0);
  const std::string own = "/tmp/velmora-qz-" + uid;
  const bool made = mkdir(own.c_str(), 0700) == 0;  // the mount point
  const std::string script = "mount --bind '" + open_ + "' " + own + " && { ! [ -d /run/user/" +
                             uid + " ] || mount -t tmpfs -o mode=0755 none /run/user/" + uid +
                             "; } && exec \"$0\"";
  const std::vector<std::string> wrapper = {"unshare", "-m", "sh", "-c", script};
  const TRun first = Launch({}, wrapper);
  EXPECT_TRUE(WaitForWindow(first.pid));
  const TRun second = Launch({}, wrapper);
  EXPECT_EQ(WaitExit(second.pid, 10000), std::optional<int>(0)) << "two copies run";
  DIR* dir = opendir(open_.c_str());
  ASSERT_NE(dir, nullptr);
  int entries = 0;
  while (const dirent* e = readdir(dir)) entries += e->d_name[0] != '.';
  closedir(dir);
  EXPECT_EQ(entries, 0) << "something left in a public place";
  for (const TRun& run : runs_) Kill(run);
  rmdir(open_.c_str());
  if (made) rmdir(own.c_str());
}

TEST_F(ProgramProcess, OneServerGivesOneWindowWhateverTheSpellingOfItsName) {
  TServer server;
  ASSERT_FALSE(server.Number().empty()) << "no Xvfb listening on TCP";
  const std::string n = server.Number();
  Display* there = TServer::Open(":" + n);
  ASSERT_NE(there, nullptr);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  const std::vector<std::string> candidates = {
      ":" + n,
      ":0" + n,
      "unix:" + n,
      ":" + n + ".1",
      "unix:00" + n + ".1",
      "unix/:" + n,
      "localhost:" + n,
      "LOCALHOST:0" + n + ".1",
      "tcp/localhost:" + n,
      "127.0.0.1:" + n,
      "inet/127.0.0.1:" + n,
      "127.1:" + n,
      "2130706433:" + n,  // 127.0.0.1 as one number
      "[::ffff:127.0.0.1]:" + n,
      "[::1]:" + n,
      "inet6/[::1]:" + n,
      std::string(host) + ":" + n,  // the machine's own name
  };
  // A spelling this machine cannot reach (no IPv6, a host name that does not resolve) is left
  // out, and said so.
  std::vector<std::string> spellings;
  for (const std::string& name : candidates) {
    if (Display* probe = XOpenDisplay(name.c_str())) {
      XCloseDisplay(probe);
      spellings.push_back(name);
    } else {
      std::printf("[ SKIPPED  ] DISPLAY=%s: this machine cannot reach it\n", name.c_str());
    }
  }
  ASSERT_GE(spellings.size(), 6u) << "too few spellings reach the server";
  // Whichever name the running copy was started with, every other name of its server meets it.
  for (const std::string& firstName :
       {":" + n, "localhost:" + n, ":" + n + ".1", "inet6/[::1]:" + n}) {
    if (std::find(spellings.begin(), spellings.end(), firstName) == spellings.end()) continue;
    SCOPED_TRACE("running on " + firstName);
    const TRun first = Launch({"DISPLAY=" + firstName});
    ASSERT_TRUE(WaitForWindowOn(there, first.pid)) << Output(first);
    for (const std::string& name : spellings) {
      SCOPED_TRACE("then on " + name);
      const TRun other = Launch({"DISPLAY=" + name});
      EXPECT_EQ(WaitExit(other.pid, 10000), std::optional<int>(0)) << "two copies run";
      EXPECT_EQ(Output(other), "");
    }
    Kill(first);
  }
  XCloseDisplay(there);
}

TEST_F(ProgramProcess, AWindowPidRewrittenByAnotherClientChangesNothing) {
  // Any client of the display may write _NET_WM_PID on the program's windows, as soon as they
  // appear; which copy runs must not depend on it, whatever name each copy reaches the server
  // by. This one writes 1 over every process id written on the server.
  TServer server;
  ASSERT_FALSE(server.Number().empty()) << "no Xvfb listening on TCP";
  const std::string n = server.Number();
  Display* there = TServer::Open(":" + n);
  ASSERT_NE(there, nullptr);
  TPidRewriter rewriter(":" + n);
  ASSERT_TRUE(rewriter.Running());
  const TRun first = Launch({"DISPLAY=:" + n});
  const auto shown = [&] {
    for (const XWindows::TClientWindow& w : XWindows::ClientWindows(there)) {
      if (w.viewable && w.title == "Velmora.qz") return true;
    }
    return false;
  };
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (!shown() && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(shown()) << Output(first);
  for (const std::string& name : {"localhost:" + n, ":" + n, "127.0.0.1:" + n}) {
    SCOPED_TRACE(name);
    const TRun other = Launch({"DISPLAY=" + name});
    EXPECT_EQ(WaitExit(other.pid, 10000), std::optional<int>(0)) << "two copies run";
  }
  EXPECT_GE(rewriter.Rewritten(), 2) << "the rewriter did not work";
  Kill(first);
  XCloseDisplay(there);
}

TEST_F(ProgramProcess, ALoopbackDisplayServedByAnotherServerIsAnotherDisplay) {
  // Another server answers on the TCP port of this test's own display number (the test's
  // server listens on no TCP port), as a display forwarded by ssh -X can: "localhost:<n>" and
  // ":<n>" are then two servers, and each has its copy.
  const std::string own = std::string(std::getenv("DISPLAY")).substr(1);
  TServer other;
  ASSERT_FALSE(other.Number().empty()) << "no second Xvfb";
  TRelay relay(6000 + std::stoi(own), "/tmp/.X11-unix/X" + other.Number());
  ASSERT_TRUE(relay.Listening()) << "port " << 6000 + std::stoi(own) << " taken";
  Display* there = TServer::Open("localhost:" + own);
  ASSERT_NE(there, nullptr) << "the relay does not reach the second server";
  const TRun local = Launch();
  ASSERT_TRUE(WaitForWindow(local.pid));
  const TRun forwarded = Launch({"DISPLAY=localhost:" + own});
  EXPECT_TRUE(WaitForWindowOn(there, forwarded.pid)) << Output(forwarded);
  // And the other way round.
  Kill(local);
  Kill(forwarded);
  const TRun forwardedFirst = Launch({"DISPLAY=localhost:" + own});
  ASSERT_TRUE(WaitForWindowOn(there, forwardedFirst.pid)) << Output(forwardedFirst);
  const TRun localNext = Launch();
  EXPECT_TRUE(WaitForWindow(localNext.pid));
  for (const TRun& run : runs_) Kill(run);
  XCloseDisplay(there);
}

TEST_F(ProgramProcess, AForwardedDisplayHandsNothingToAListenerOfAnotherUser) {
  // As under ssh -X: the display is "localhost:<n>", a TCP port that sshd relays to the user's
  // server (here a relay to a server of the test's own), sshd wrote the session's cookie under
  // this machine's name for <n>, and no local server has ":<n>", so another user listens at its
  // local socket. The program must never connect there: not to hand over the cookie, and not
  // to wait on a listener that never answers.
  TServer server;
  ASSERT_FALSE(server.Number().empty()) << "no Xvfb";
  TListener listener(100 + getpid() % 100);
  ASSERT_GE(listener.Number(), 0) << "no free display number for the listener";
  if (geteuid() != 0) std::printf("[ NOTE     ] not root: the listener runs as this user\n");
  const std::string n = std::to_string(listener.Number());
  TRelay relay(6000 + listener.Number(), "/tmp/.X11-unix/X" + server.Number());
  ASSERT_TRUE(relay.Listening()) << "port " << 6000 + listener.Number() << " taken";
  Display* there = TServer::Open("localhost:" + n);
  ASSERT_NE(there, nullptr) << "the relay does not reach the server";
  const std::string cookie = "\x5e\xc7\x13\x8a\x02\xf1\x66\x9b\x40\xd2\x7e\x31\xa8\x0c\xe5\x97";
  const std::string authority = TempPath("xauth");
  WriteAuthority(authority, listener.Number(), cookie);
  const std::vector<std::string> forwarded = {"DISPLAY=localhost:" + n, "XAUTHORITY=" + authority};

  const TRun first = Launch(forwarded);
  EXPECT_TRUE(WaitForWindowOn(there, first.pid)) << "start-up waits: " << Output(first);
  // The guard still holds on the forwarded display, under its own name and the server's.
  for (const std::string& name : {"localhost:" + n, "127.0.0.1:" + n, ":" + server.Number()}) {
    SCOPED_TRACE(name);
    const TRun other = Launch({"DISPLAY=" + name, "XAUTHORITY=" + authority});
    EXPECT_EQ(WaitExit(other.pid, 10000), std::optional<int>(0)) << "two copies run";
  }
  const std::string received = listener.Received();
  EXPECT_TRUE(received.empty()) << "the listener was reached"
                                << (received.find(cookie) != std::string::npos
                                        ? ", and received the cookie"
                                        : "");
  for (const TRun& run : runs_) Kill(run);
  XCloseDisplay(there);
  unlink(authority.c_str());
}

TEST_F(ProgramProcess, NoFolderLeftByAnyoneTakesOrDisablesTheGuard) {
  // Run as a user of its own (an unused uid, so that its /tmp/velmora-qz-<uid> is this test's
  // alone and it has no /run/user/<uid>), where a guard kept in files would fall back to that
  // folder. Whatever was left there, and whoever made it first, the guard holds and the folder
  // is neither used nor changed.
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  const uid_t uid = 50000 + static_cast<uid_t>(getpid() % 10000);
  const std::string dir = "/tmp/velmora-qz-" + std::to_string(uid);
  const std::string lock =
      dir + "/Sorvane.display-" + std::string(std::getenv("DISPLAY")).substr(1) + ".lock";
  const auto wipe = [&] { std::system(("rm -rf '" + dir + "'").c_str()); };
  const auto modeOf = [](const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  const auto entries = [](const std::string& path) {
    int count = 0;
    if (DIR* d = opendir(path.c_str())) {
      while (const dirent* e = readdir(d)) count += e->d_name[0] != '.';
      closedir(d);
    }
    return count;
  };
  // What an earlier start (of an older version) or someone else left.
  const struct {
    const char* what;
    int folderMode;  // -1: no folder
    int lockMode;    // -1: no lock file
    bool folderOurs;
  } cases[] = {
      {"nothing", -1, -1, true},
      {"folder and lock left read-only by a start under umask 0277", 0500, 0400, true},
      {"folder with no mode at all", 0000, -1, true},
      {"folder of ours open to everyone", 0777, -1, true},
      {"folder made first by another user", 0700, -1, false},
      {"folder made first by another user, open to everyone", 0777, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wipe();
    if (c.folderMode >= 0) {
      ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
      if (c.lockMode >= 0) {
        const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        close(fd);
        ASSERT_EQ(chown(lock.c_str(), uid, uid), 0);
        ASSERT_EQ(chmod(lock.c_str(), static_cast<mode_t>(c.lockMode)), 0);
      }
      if (c.folderOurs) {
        ASSERT_EQ(chown(dir.c_str(), uid, uid), 0);
      }
      ASSERT_EQ(chmod(dir.c_str(), static_cast<mode_t>(c.folderMode)), 0);
    }
    const int entriesBefore = entries(dir);
    // Under a restrictive umask, as a user who set it in a login script, and an ordinary one.
    const std::vector<std::string> env = {"HOME=/nonexistent", "XDG_RUNTIME_DIR"};
    const TRun first = Launch(env, AsUser(uid, "0277"));
    ASSERT_TRUE(WaitForWindow(first.pid)) << Output(first);
    for (const char* umask : {"0277", "022"}) {
      SCOPED_TRACE(umask);
      const TRun other = Launch(env, AsUser(uid, umask));
      EXPECT_EQ(WaitExit(other.pid, 10000), std::optional<int>(0)) << "two copies run";
    }
    EXPECT_EQ(modeOf(dir), c.folderMode) << "the folder was changed";
    EXPECT_EQ(entries(dir), entriesBefore) << "something was written in the folder";
    for (const TRun& run : runs_) Kill(run);
  }
  wipe();
}

TEST_F(ProgramProcess, EachUserHasACopyOfTheirOwn) {
  // The identifier is held per user: a copy of another user on the same display neither stops
  // ours nor is stopped by it.
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  const uid_t other = 50000 + static_cast<uid_t>(getpid() % 10000);
  const std::vector<std::string> env = {"HOME=/nonexistent", "XDG_RUNTIME_DIR"};
  const TRun theirs = Launch(env, AsUser(other, "022"));
  const auto theirWindow = WaitForWindow(theirs.pid);
  ASSERT_TRUE(theirWindow) << Output(theirs);
  const TRun ours = Launch();
  const auto ourWindow = WaitForWindow(ours.pid);
  ASSERT_TRUE(ourWindow) << "another user's copy stopped ours";
  // And each user's second copy still ends, bringing forward their own user's window only.
  XWindows::Iconify(display_, theirWindow->id);
  XWindows::Iconify(display_, ourWindow->id);
  ASSERT_TRUE(WaitUntil([&] {
    return XWindows::ViewableWindowsOf(display_, theirs.pid).empty() &&
           XWindows::ViewableWindowsOf(display_, ours.pid).empty();
  }));
  const TRun ourSecond = Launch();
  EXPECT_EQ(WaitExit(ourSecond.pid, 10000), std::optional<int>(0));
  EXPECT_TRUE(WaitForWindow(ours.pid)) << "our window stayed minimised";
  EXPECT_TRUE(XWindows::ViewableWindowsOf(display_, theirs.pid).empty())
      << "our second start brought the other user's window forward";
  const TRun theirSecond = Launch(env, AsUser(other, "022"));
  EXPECT_EQ(WaitExit(theirSecond.pid, 10000), std::optional<int>(0));
  EXPECT_TRUE(WaitForWindow(theirs.pid)) << "their window stayed minimised";
}

TEST_F(ProgramProcess, WithoutADisplayItSaysSoPlainly) {
  const TRun run = Launch({"DISPLAY"});
  EXPECT_EQ(WaitExit(run.pid, 10000), std::optional<int>(1));
  const std::string output = Output(run);
  EXPECT_NE(output.find("needs an X display"), std::string::npos) << output;
  EXPECT_EQ(output.find("Gtk-WARNING"), std::string::npos) << output;
}

}  // namespace
