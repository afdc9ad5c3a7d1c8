// SPDX-License-Identifier: MIT
// The real program as a process: one running copy at most, exit status 0 on Quit and on close,
// and a plain message without a display.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < end) {
      const auto windows = XWindows::ViewableWindowsOf(display_, pid);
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

TEST_F(ProgramProcess, TheFallbackFolderAndLockGetTheirModesWhateverTheUmask) {
  // Run as a user of its own (an unused uid, so that its /tmp/velmora-qz-<uid> is this test's
  // alone and it has no /run/user/<uid>): as root every mode would be ignored.
  if (geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0) {
    GTEST_SKIP() << "needs root and setpriv to run as another user";
  }
  const uid_t uid = 50000 + static_cast<uid_t>(getpid() % 10000);
  const std::string dir = "/tmp/velmora-qz-" + std::to_string(uid);
  const std::string lock = dir + "/Sorvane.display-" +
                           std::string(std::getenv("DISPLAY")).substr(1) + ".lock";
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
