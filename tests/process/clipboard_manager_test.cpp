// SPDX-License-Identifier: MIT
// What the real program copies stays on the clipboard after it ends, where the desktop runs a
// clipboard manager: the program hands its clipboard over as it quits. The manager here is a
// small one of the test's own, speaking the freedesktop clipboard-manager protocol (it owns
// CLIPBOARD_MANAGER, answers SAVE_TARGETS by reading CLIPBOARD and taking it over); the text is
// read back by yet another client, xsel, once the program has gone. Without a manager the
// program ends as before; with one that never finishes taking the clipboard, the program waits
// on it unseen, and a start meanwhile runs.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "tests/process/process_harness.h"
#include "tests/process/x_windows.h"

// After everything else: Xlib's macros (None, Bool, Status) would clash with it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using ProcessHarness::TLaunch;
using ProcessHarness::TProgram;

using Clock = std::chrono::steady_clock;

// How a clipboard manager answers a program that hands its clipboard over (SAVE_TARGETS).
enum class TManner {
  kKeeps,      // reads the clipboard, takes it over, and says it is done
  kSilent,     // never answers: hung, or stopped
  kAsksAgain,  // reads the clipboard again and again, and never says it is done
};

// A clipboard manager on a connection and a thread of its own.
class TClipboardManager {
 public:
  explicit TClipboardManager(TManner manner = TManner::kKeeps)
      : manner_(manner), display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    manager_ = XInternAtom(display_, "CLIPBOARD_MANAGER", False);
    saveTargets_ = XInternAtom(display_, "SAVE_TARGETS", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    targets_ = XInternAtom(display_, "TARGETS", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    transfer_ = XInternAtom(display_, "VELMORA_TEST_TRANSFER", False);
    XSetSelectionOwner(display_, manager_, window_, CurrentTime);
    running_ = XGetSelectionOwner(display_, manager_) == window_;
    if (running_) thread_ = std::thread([this] { Run(); });
  }
  ~TClipboardManager() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(display_);
  }
  TClipboardManager(const TClipboardManager&) = delete;
  TClipboardManager& operator=(const TClipboardManager&) = delete;

  bool Running() const { return running_; }
  // How many times a program offered its clipboard, how many times it handed it over, and the
  // last text it handed over.
  int Offers() const { return offers_; }
  int Saves() const { return saves_; }
  std::string Kept() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
  }

 private:
  void Run() {
    auto nextAsk = Clock::now();
    while (running_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      }
      if (asking_ && Clock::now() >= nextAsk) {
        // Each answer is dropped unread, and asked for again.
        XDeleteProperty(display_, window_, transfer_);
        XConvertSelection(display_, clipboard_, utf8_, transfer_, window_, CurrentTime);
        XFlush(display_);
        nextAsk = Clock::now() + std::chrono::milliseconds(20);
      }
      usleep(2000);
    }
  }

  void Answer(const XSelectionRequestEvent& request) {
    // A request without a property is answered in the target's (an old client's way).
    const Atom property = request.property == None ? request.target : request.property;
    bool done = false;
    if (request.selection == manager_ && request.target == saveTargets_) {
      ++offers_;
      if (manner_ == TManner::kSilent) return;
      if (manner_ == TManner::kAsksAgain) {
        asking_ = true;
        return;
      }
      done = Save();
      if (done) ++saves_;
    } else if (request.selection == clipboard_ && ownsClipboard_) {
      if (request.target == targets_) {
        const Atom offered[] = {targets_, utf8_};
        XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered), 2);
        done = true;
      } else if (request.target == utf8_) {
        const std::string text = Kept();
        XChangeProperty(display_, request.requestor, property, utf8_, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        done = true;
      }
    }
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display_;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = done ? property : None;
    reply.xselection.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, &reply);
    XFlush(display_);
  }

  // Reads CLIPBOARD from its owner as UTF-8 text and becomes its owner.
  bool Save() {
    XConvertSelection(display_, clipboard_, utf8_, transfer_, window_, CurrentTime);
    XFlush(display_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
      if (std::chrono::steady_clock::now() > end) return false;
      usleep(2000);
    }
    if (event.xselection.property == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window_, transfer_, 0, 1 << 20, True, AnyPropertyType, &type,
                           &format, &length, &left, &data) != Success) {
      return false;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      kept_.assign(reinterpret_cast<const char*>(data), length);
    }
    XFree(data);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    ownsClipboard_ = true;
    return true;
  }

  TManner manner_;
  Display* display_;
  Window window_ = None;
  Atom manager_ = None, saveTargets_ = None, clipboard_ = None, targets_ = None, utf8_ = None,
       transfer_ = None;
  std::atomic<bool> running_{false};
  std::atomic<int> offers_{0};
  std::atomic<int> saves_{0};
  bool ownsClipboard_ = false;  // the manager's thread only
  bool asking_ = false;         // the manager's thread only
  std::mutex mutex_;
  std::string kept_;
  std::thread thread_;
};

// The CLIPBOARD selection as xsel reads it; nullopt when it fails.
std::optional<std::string> ReadClipboard() {
  gchar* out = nullptr;
  gint status = 0;
  const gchar* argv[] = {"xsel", "--clipboard", "--output", "-t", "5000", nullptr};
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                    static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL),
                    nullptr, nullptr, &out, nullptr, &status, nullptr) ||
      !g_spawn_check_wait_status(status, nullptr)) {
    g_free(out);
    return std::nullopt;
  }
  std::string text = out ? out : "";
  g_free(out);
  return text;
}

// Keys held together, as a user presses a shortcut.
void PressChord(Display* display, const std::vector<KeySym>& keys) {
  for (const KeySym key : keys) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
  }
  XFlush(display);
}

// The LED tab's results as the program copies them.
const std::string kLedResults =
    "Résistance conseillée\t560.0 Ω\nCourant\t18.4 mA\nPuissance dissipée\t189.4 mW\n"
    "Puissance nominale conseillée\t½ W\nCode couleur\tvert, bleu, marron, or\n";

class ClipboardManager : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  // Starts the program, copies the LED tab's results with Ctrl+Shift+C, checks that another
  // client reads them, and closes the window as the title bar's close button does; says which
  // window that was, and when.
  void CopyAndClose(TProgram& program, Window* closed = nullptr,
                    Clock::time_point* closedAt = nullptr) {
    ASSERT_TRUE(program.Started()) << program.Error();
    std::vector<XWindows::TClientWindow> windows;
    ASSERT_TRUE(ProcessHarness::WaitUntil(
        [&] { return !(windows = XWindows::ViewableWindowsOf(display_, program.Pid())).empty(); },
        15000))
        << "no window";
    const XWindows::TClientWindow& window = windows.front();
    // The window manager activates a new window; on a busy machine it may not, and is asked to
    // as a pager would, until it does.
    bool active = false;
    for (int attempt = 0; attempt < 30 && !active; ++attempt) {
      active = ProcessHarness::WaitUntil(
          [&] { return XWindows::ActiveWindow(display_) == window.id; }, 1000);
      if (!active) XWindows::RequestActivation(display_, window.id);
    }
    ASSERT_TRUE(active) << "the window is not active";
    PressChord(display_, {XK_Control_L, XK_Next});
    PressChord(display_, {XK_Control_L, XK_Next});
    PressChord(display_, {XK_Control_L, XK_Shift_L, XK_c});
    std::optional<std::string> copied;
    ProcessHarness::WaitUntil([&] { return (copied = ReadClipboard()) == kLedResults; }, 5000);
    EXPECT_EQ(copied, kLedResults);
    if (closed) *closed = window.id;
    if (closedAt) *closedAt = Clock::now();
    XWindows::RequestClose(display_, window.id);
  }

  bool Shown(pid_t pid) { return !XWindows::ViewableWindowsOf(display_, pid).empty(); }

  Display* display_ = nullptr;
};

TLaunch Launch() {
  TLaunch launch;
  launch.program = VELMORA_PROGRAM;
  launch.workingDirectory = VELMORA_SOURCE_ROOT;
  launch.accessible = false;
  launch.environment = {{"LANG", "fr_FR.UTF-8"}, {"LC_ALL", std::nullopt}};
  return launch;
}

TEST_F(ClipboardManager, CopiedResultsOutliveTheProgram) {
  TClipboardManager manager;
  ASSERT_TRUE(manager.Running()) << "could not own CLIPBOARD_MANAGER";
  TProgram program(Launch());
  CopyAndClose(program);
  EXPECT_EQ(program.WaitForExit(15000), std::optional<int>(0));
  EXPECT_EQ(manager.Saves(), 1);
  EXPECT_EQ(manager.Kept(), kLedResults);
  // The program has gone; the clipboard still reads the same.
  EXPECT_EQ(ReadClipboard(), kLedResults);
}

// A manager that never finishes taking the clipboard over keeps the program as long as the
// toolkit waits on it (ten seconds), and no longer; meanwhile the user sees the program gone,
// and starting it again shows its window.
TEST_F(ClipboardManager, AManagerThatNeverFinishesKeepsNoWindowAndNoStartWaiting) {
  const struct {
    const char* what;
    TManner manner;
  } cases[] = {
      {"silent", TManner::kSilent},
      {"asking again and again", TManner::kAsksAgain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TClipboardManager manager(c.manner);
    ASSERT_TRUE(manager.Running()) << "could not own CLIPBOARD_MANAGER";
    TProgram first(Launch());
    Clock::time_point closedAt;
    CopyAndClose(first, nullptr, &closedAt);
    ASSERT_TRUE(ProcessHarness::WaitUntil([&] { return !Shown(first.Pid()); }, 15000));
    const auto gone = Clock::now() - closedAt;
    // Gone before the program stopped waiting: what the user sees does not wait.
    EXPECT_TRUE(first.Running()) << "the window stayed until the program ended";
    // A start while the first copy still waits is the one copy that runs.
    const Clock::time_point startedAt = Clock::now();
    TProgram next(Launch());
    EXPECT_TRUE(ProcessHarness::WaitUntil([&] { return Shown(next.Pid()); }, 15000))
        << "the next start showed no window";
    const auto nextShown = Clock::now() - startedAt;
    const bool firstStillWaiting = first.Running();
    EXPECT_EQ(first.WaitForExit(15000), std::optional<int>(0));
    const auto ended = Clock::now() - closedAt;
    EXPECT_GE(manager.Offers(), 1) << "the clipboard was never offered";
    const auto ms = [](Clock::duration d) {
      return static_cast<long long>(
          std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    };
    std::printf(
        "%s manager: window gone %lld ms after the close; the next start's window %lld ms "
        "after its start%s; the first copy ended %lld ms after the close\n",
        c.what, ms(gone), ms(nextShown), firstStillWaiting ? ", while the first still waited" : "",
        ms(ended));
  }
}

// Without a manager nothing waits for one: the program ends at once.
TEST_F(ClipboardManager, NoManagerNoWait) {
  TProgram program(Launch());
  CopyAndClose(program);
  EXPECT_EQ(program.WaitForExit(8000), std::optional<int>(0));
}

}  // namespace
