// SPDX-License-Identifier: MIT
// What the real program copies stays on the clipboard after it ends, where the desktop runs a
// clipboard manager: the program hands its clipboard over as it quits. The manager here is a
// small one of the test's own, speaking the freedesktop clipboard-manager protocol (it owns
// CLIPBOARD_MANAGER, answers SAVE_TARGETS by reading CLIPBOARD and taking it over); the text is
// read back by yet another client, xsel, once the program has gone. Without a manager the
// program ends as before.
#include <unistd.h>

#include <atomic>
#include <chrono>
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

// A clipboard manager on a connection and a thread of its own.
class TClipboardManager {
 public:
  TClipboardManager() : display_(XOpenDisplay(nullptr)) {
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
  // How many times a program handed its clipboard over, and the last text it handed over.
  int Saves() const { return saves_; }
  std::string Kept() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return kept_;
  }

 private:
  void Run() {
    while (running_) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) Answer(event.xselectionrequest);
      }
      usleep(2000);
    }
  }

  void Answer(const XSelectionRequestEvent& request) {
    // A request without a property is answered in the target's (an old client's way).
    const Atom property = request.property == None ? request.target : request.property;
    bool done = false;
    if (request.selection == manager_ && request.target == saveTargets_) {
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

  Display* display_;
  Window window_ = None;
  Atom manager_ = None, saveTargets_ = None, clipboard_ = None, targets_ = None, utf8_ = None,
       transfer_ = None;
  std::atomic<bool> running_{false};
  std::atomic<int> saves_{0};
  bool ownsClipboard_ = false;  // the manager's thread only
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

Window ActiveWindow(Display* display) {
  const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long length = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  Window window = None;
  if (XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW, &type,
                         &format, &length, &left, &data) == Success &&
      data && length == 1) {
    window = *reinterpret_cast<const Window*>(data);
  }
  if (data) XFree(data);
  return window;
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
  // client reads them, and closes the window as the title bar's close button does.
  void CopyAndClose(TProgram& program) {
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
      active = ProcessHarness::WaitUntil([&] { return ActiveWindow(display_) == window.id; }, 1000);
      if (!active) XWindows::RequestActivation(display_, window.id);
    }
    ASSERT_TRUE(active) << "the window is not active";
    PressChord(display_, {XK_Control_L, XK_Next});
    PressChord(display_, {XK_Control_L, XK_Next});
    PressChord(display_, {XK_Control_L, XK_Shift_L, XK_c});
    std::optional<std::string> copied;
    ProcessHarness::WaitUntil([&] { return (copied = ReadClipboard()) == kLedResults; }, 5000);
    EXPECT_EQ(copied, kLedResults);
    XWindows::RequestClose(display_, window.id);
  }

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

// Without a manager nothing waits for one: the program ends at once.
TEST_F(ClipboardManager, NoManagerNoWait) {
  TProgram program(Launch());
  CopyAndClose(program);
  EXPECT_EQ(program.WaitForExit(8000), std::optional<int>(0));
}

}  // namespace
