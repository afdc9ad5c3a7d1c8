// SPDX-License-Identifier: MIT
// The real program as a process: one running copy at most, exit status 0 on Quit and on close,
// and a plain message without a display.
#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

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

// Where the guard's lock for this display lives: the user's system runtime folder when it is
// private, else the user's private folder in /tmp.
std::string LockPath() {
  const std::string uid = std::to_string(getuid());
  std::string dir = "/run/user/" + uid;
  struct stat info {};
  if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 077) != 0) {
    dir = "/tmp/velmora-qz-" + uid;
  }
  std::string display = std::getenv("DISPLAY");  // ":N" under scripts/with-xvfb
  return dir + "/Sorvane.display-" + display.substr(display.find(':') + 1) + ".lock";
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
    XCloseDisplay(display_);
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

TEST_F(ProgramProcess, AnotherHolderOfTheIdentifierCountsAsARunningCopy) {
  // Any program holding the identifier's lock blocks a start, ours or not.
  const std::string lock = LockPath();
  const int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << lock;
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const TRun run = Launch();
  EXPECT_EQ(WaitExit(run.pid, 10000), std::optional<int>(0));
  EXPECT_TRUE(XWindows::ViewableWindowsOf(display_, run.pid).empty());
  close(fd);
  // Released: the next start runs.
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
    EXPECT_TRUE(WaitForWindow(next.pid)) << "the next copy did not start";
    Kill(next);
  }
}

TEST_F(ProgramProcess, StartsWithoutTheGuardWhenNoPrivatePlaceExists) {
  // The per-user folders are fixed paths shared by every test on this machine, so they are
  // taken away only inside a private mount namespace (root only): there, /tmp/velmora-qz-<uid>
  // is a folder open to everyone and /run/user/<uid> is missing. No safe place for the lock,
  // so the program starts unguarded.
  if (geteuid() != 0 || std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "needs root for a private mount namespace";
  }
  const std::string uid = std::to_string(getuid());
  const std::string open_ = TempPath("open");
  ASSERT_EQ(mkdir(open_.c_str(), 0777), 0);
  ASSERT_EQ(chmod(open_.c_str(), 0777), 0);
  const std::string own = "/tmp/velmora-qz-" + uid;
  mkdir(own.c_str(), 0700);
  const std::string script = "mount --bind '" + open_ + "' " + own + " && { ! [ -d /run/user/" +
                             uid + " ] || mount -t tmpfs -o mode=0755 none /run/user/" + uid +
                             "; } && exec \"$0\"";
  const std::vector<std::string> wrapper = {"unshare", "-m", "sh", "-c", script};
  const TRun first = Launch({}, wrapper);
  EXPECT_TRUE(WaitForWindow(first.pid));
  const TRun second = Launch({}, wrapper);
  EXPECT_TRUE(WaitForWindow(second.pid)) << "an unguarded start must not refuse";
  DIR* dir = opendir(open_.c_str());
  ASSERT_NE(dir, nullptr);
  int entries = 0;
  while (const dirent* e = readdir(dir)) entries += e->d_name[0] != '.';
  closedir(dir);
  EXPECT_EQ(entries, 0) << "lock left in a public place";
  for (const TRun& run : runs_) Kill(run);
  rmdir(open_.c_str());
}

TEST_F(ProgramProcess, OneServerGivesOneWindowWhateverTheSpellingOfItsName) {
  TServer server;
  ASSERT_FALSE(server.Number().empty()) << "no Xvfb listening on TCP";
  const std::string n = server.Number();
  Display* there = TServer::Open(":" + n);
  ASSERT_NE(there, nullptr);
  const std::vector<std::string> spellings = {
      ":" + n,
      ":0" + n,
      "unix:" + n,
      ":" + n + ".1",
      "unix:00" + n + ".1",
      "localhost:" + n,
      "127.0.0.1:" + n,
      "LOCALHOST:0" + n + ".1",
  };
  // Whichever name the running copy was started with, every other name of its server meets it.
  for (const std::string& firstName : {spellings[0], spellings[5], spellings[3]}) {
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

TEST_F(ProgramProcess, TheFallbackFolderAndLockGetTheirModesWhateverTheUmask) {
  // Run as a user of its own (an unused uid, so that its /tmp/velmora-qz-<uid> is this test's
  // alone and it has no /run/user/<uid>): as root every mode would be ignored.
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  const uid_t uid = 50000 + static_cast<uid_t>(getpid() % 10000);
  const std::string dir = "/tmp/velmora-qz-" + std::to_string(uid);
  const std::string lock =
      dir + "/Sorvane.display-" + std::string(std::getenv("DISPLAY")).substr(1) + ".lock";
  const auto wipe = [&] { std::system(("rm -rf '" + dir + "'").c_str()); };
  const auto as = [&](const char* umask) {
    return std::vector<std::string>{
        "sh", "-c",
        std::string("umask ") + umask + " && exec setpriv --reuid=" + std::to_string(uid) +
            " --regid=" + std::to_string(uid) + " --clear-groups \"$0\""};
  };
  const auto modeOf = [](const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
  };
  // What an earlier start left, made by root then handed over (or not) to the user.
  const struct {
    const char* what;
    int folderMode;  // -1: no folder yet
    int lockMode;    // -1: no lock file
    bool folderOurs;
    bool guarded;
  } cases[] = {
      {"nothing yet", -1, -1, true, true},
      {"folder and lock left read-only by a start under umask 0277", 0500, 0400, true, true},
      {"folder with no mode at all", 0000, -1, true, true},
      // Not trusted: others may have put anything in it.
      {"folder of ours open to everyone", 0777, -1, true, false},
      {"folder of another user", 0700, -1, false, false},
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
    // Both copies under the restrictive umask, as a user who set it in a login script.
    const std::vector<std::string> env = {"HOME=/nonexistent", "XDG_RUNTIME_DIR"};
    const TRun first = Launch(env, as("0277"));
    ASSERT_TRUE(WaitForWindow(first.pid)) << Output(first);
    const TRun second = Launch(env, as("0277"));
    if (c.guarded) {
      EXPECT_EQ(WaitExit(second.pid, 10000), std::optional<int>(0)) << "two copies run";
      EXPECT_EQ(modeOf(dir), 0700);
      EXPECT_EQ(modeOf(lock), 0600);
      // A later start under an ordinary umask still meets the first copy.
      const TRun third = Launch(env, as("022"));
      EXPECT_EQ(WaitExit(third.pid, 10000), std::optional<int>(0)) << "two copies run";
    } else {
      EXPECT_TRUE(WaitForWindow(second.pid)) << "an unguarded start must not refuse";
      EXPECT_EQ(modeOf(dir), c.folderMode) << "a folder not trusted was changed";
      EXPECT_EQ(modeOf(lock), -1) << "a lock made in a folder not trusted";
    }
    for (const TRun& run : runs_) Kill(run);
  }
  wipe();
}

TEST_F(ProgramProcess, WithoutADisplayItSaysSoPlainly) {
  const TRun run = Launch({"DISPLAY"});
  EXPECT_EQ(WaitExit(run.pid, 10000), std::optional<int>(1));
  const std::string output = Output(run);
  EXPECT_NE(output.find("needs an X display"), std::string::npos) << output;
  EXPECT_EQ(output.find("Gtk-WARNING"), std::string::npos) << output;
}

}  // namespace
