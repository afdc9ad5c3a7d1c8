// SPDX-License-Identifier: MIT
// Stress of the single-instance rule with the real program: twenty copies released at the same
// instant, round after round, leave exactly one; a copy killed with SIGKILL at a random moment
// of its start-up never keeps the next one from starting.
//   VELMORA_STRESS_ROUNDS=N   rounds of twenty starts (default 5)
//   VELMORA_STRESS_KILLS=N    killed starts (default 30)
//   VELMORA_STRESS_SEED=N     the random moments of a previous run (printed by each run)
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process/x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

// Forks a child that waits until gate's write end is closed, then becomes the program. With
// every child waiting on one gate, closing it releases them all at the same instant.
pid_t StartAtGate(int gate[2]) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  close(gate[1]);
  char byte = 0;
  while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
  }
  const int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  dup2(null, STDERR_FILENO);
  char program[] = VELMORA_PROGRAM;
  char* argv[] = {program, nullptr};
  execv(program, argv);
  _exit(127);
}

pid_t Start() {
  int gate[2];
  if (pipe(gate) != 0) return -1;
  const pid_t pid = StartAtGate(gate);
  close(gate[0]);
  close(gate[1]);
  return pid;
}

// The exit status once the process has ended (128 + signal for a signal), else nothing.
std::optional<int> Ended(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return std::nullopt;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void KillAndReap(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class Stress : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display: run under scripts/with-xvfb";
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // The processes that show a viewable main window right now.
  std::set<pid_t> PidsWithWindows() {
    std::set<pid_t> pids;
    for (const XWindows::TClientWindow& w : XWindows::ClientWindows(display_)) {
      if (w.viewable && w.title == "Velmora.qz") pids.insert(w.pid);
    }
    return pids;
  }

  bool WaitForWindow(pid_t pid, Clock::duration timeout) {
    const Clock::time_point end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (PidsWithWindows().count(pid)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  Display* display_ = nullptr;
};

TEST_F(Stress, TwentyCopiesStartedAtTheSameInstantLeaveExactlyOne) {
  constexpr int kCopies = 20;
  const int rounds = Setting("VELMORA_STRESS_ROUNDS", 5);
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> copies;
    for (int i = 0; i < kCopies; ++i) copies.push_back(StartAtGate(gate));
    close(gate[0]);
    close(gate[1]);  // all twenty go

    // The losers end at their first idle moment, with status 0 and without ever showing a
    // window; the winner shows its window and stays.
    std::vector<std::optional<int>> status(kCopies);
    std::set<pid_t> shown;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    auto endedCount = [&] {
      return std::count_if(status.begin(), status.end(),
                           [](const auto& s) { return s.has_value(); });
    };
    while (Clock::now() < end) {
      for (int i = 0; i < kCopies; ++i) {
        if (!status[i]) status[i] = Ended(copies[i]);
      }
      const std::set<pid_t> now = PidsWithWindows();
      shown.insert(now.begin(), now.end());
      if (endedCount() == kCopies - 1 && shown.size() == 1) break;
      if (endedCount() == kCopies) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A little longer: a second winner would show itself now.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::set<pid_t> late = PidsWithWindows();
    shown.insert(late.begin(), late.end());

    std::vector<pid_t> running;
    for (int i = 0; i < kCopies; ++i) {
      if (!status[i]) status[i] = Ended(copies[i]);
      if (!status[i]) {
        running.push_back(copies[i]);
      } else {
        EXPECT_EQ(*status[i], 0) << "a copy that lost ended badly";
      }
    }
    EXPECT_EQ(running.size(), 1u) << "copies still running";
    EXPECT_EQ(shown.size(), 1u) << "copies that showed a window";
    if (running.size() == 1) {
      EXPECT_EQ(shown.count(running.front()), 1u);
    }
    for (pid_t pid : running) KillAndReap(pid);
  }
}

TEST_F(Stress, CopyKilledAtARandomMomentOfItsStartNeverBlocksTheNext) {
  const int kills = Setting("VELMORA_STRESS_KILLS", 30);
  const unsigned seed = static_cast<unsigned>(Setting("VELMORA_STRESS_SEED", 0)) != 0
                            ? static_cast<unsigned>(Setting("VELMORA_STRESS_SEED", 0))
                            : std::random_device{}();
  std::printf("VELMORA_STRESS_SEED=%u\n", seed);
  std::mt19937 random(seed);

  // How long a start takes to its window here (the middle of three), so that the kill
  // moments spread over all of it.
  std::vector<Clock::duration> times;
  for (int i = 0; i < 3; ++i) {
    const Clock::time_point started = Clock::now();
    const pid_t pid = Start();
    ASSERT_TRUE(WaitForWindow(pid, std::chrono::seconds(20)));
    times.push_back(Clock::now() - started);
    KillAndReap(pid);
  }
  std::sort(times.begin(), times.end());
  const auto startUp = std::chrono::duration_cast<std::chrono::microseconds>(times[1]);
  std::uniform_int_distribution<long> moment(0, startUp.count());

  int killedWithWindow = 0;
  for (int i = 0; i < kills; ++i) {
    const long delayUs = moment(random);
    SCOPED_TRACE("kill " + std::to_string(i) + " after " + std::to_string(delayUs) + " us");
    const pid_t victim = Start();
    ASSERT_GT(victim, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    if (PidsWithWindows().count(victim)) ++killedWithWindow;
    KillAndReap(victim);

    const pid_t next = Start();
    ASSERT_GT(next, 0);
    const bool shown = WaitForWindow(next, std::chrono::seconds(20));
    const std::optional<int> gone = Ended(next);
    EXPECT_TRUE(shown) << "the next copy did not start";
    EXPECT_FALSE(gone.has_value()) << "the next copy ended with status " << gone.value_or(-1);
    if (!gone) KillAndReap(next);
  }
  std::printf("start-up to window %lld us; %d of %d copies were killed with their window up\n",
              static_cast<long long>(startUp.count()), killedWithWindow, kills);
}

}  // namespace
