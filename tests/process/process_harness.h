// SPDX-License-Identifier: MIT
// Runs the real program as a separate process on the test's display and reads its windows
// back through the accessibility stack (AT-SPI), where every control carries its design name
// as its accessible id. Every wait has a time limit, and a program that is still running when
// its TProgram goes away is killed.
#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ProcessHarness {

// One variable of the child's environment: set to a value (possibly empty), or removed.
struct TVariable {
  std::string name;
  std::optional<std::string> value;  // nullopt: removed from the environment
};

struct TLaunch {
  std::string program;                 // path of the binary
  std::vector<std::string> arguments;  // after the program's own name
  std::string workingDirectory;        // empty: the test's own
  // Applied in order over the test's own environment (after the accessibility variables, so a
  // test can override those too).
  std::vector<TVariable> environment;
  // Loads GTK 2's accessibility modules (gail, atk-bridge) and joins the private AT-SPI bus, so
  // that the windows can be read. Off: the program runs exactly as a user would start it.
  bool accessible = true;
};

// One accessible object as read at one moment.
struct TAccessible {
  std::string id;    // accessible id: the control's design name
  std::string role;  // AT-SPI role name: "frame", "label", "push button", "combo box"...
  std::string name;  // window title, label text, button caption, group box caption...
  std::string text;  // content of its text interface (entries, labels); empty without one
  bool showing = false;
  bool sensitive = false;
  // Its box on the screen, in pixels; all 0 when it is not showing.
  int x = 0, y = 0, width = 0, height = 0;
  // Drop-down lists: the texts of their items in list order, and the selected item's index
  // (-1: none).
  std::vector<std::string> items;
  int selected = -1;
};

// The controls of one window that carry an accessible id, as read at one moment.
class TSnapshot {
 public:
  std::map<std::string, TAccessible> controls;

  bool Has(const std::string& id) const { return controls.count(id) != 0; }
  // The control's accessible name; "<no ID>" when the window has no such control, so that an
  // expectation on it fails with a readable message.
  std::string Name(const std::string& id) const;
  std::string Text(const std::string& id) const;
  std::vector<std::string> Items(const std::string& id) const;
  int Selected(const std::string& id) const;
};

// A temporary directory, removed with everything in it when the object goes away.
class TTemporaryDirectory {
 public:
  TTemporaryDirectory();
  ~TTemporaryDirectory();
  TTemporaryDirectory(const TTemporaryDirectory&) = delete;
  TTemporaryDirectory& operator=(const TTemporaryDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Path of a name relative to the directory.
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }
  // Writes a file (replacing it), creating the folders on its way.
  void Write(const std::string& relative, const std::string& content) const;
  void MakeDirectory(const std::string& relative) const;
  void MakeFifo(const std::string& relative) const;
  void Remove(const std::string& relative) const;

 private:
  std::string path_;
};

class TProgram {
 public:
  // Starts the program. Started() says whether that worked; Error() says why not.
  explicit TProgram(const TLaunch& launch);
  // Kills the program if it still runs.
  ~TProgram();
  TProgram(const TProgram&) = delete;
  TProgram& operator=(const TProgram&) = delete;

  bool Started() const { return pid_ > 0; }
  const std::string& Error() const { return error_; }
  pid_t Pid() const { return pid_; }

  // Waits until the program shows a window whose accessible id is windowId ("MainForm",
  // "AboutForm"). False when the time runs out or the program ends first.
  bool WaitForWindow(const std::string& windowId, int timeoutMs = 10000);
  // Waits until the window is gone (hidden or destroyed); false when the time runs out.
  bool WaitForWindowGone(const std::string& windowId, int timeoutMs = 5000);
  // Reads every control of a shown window. Empty when the window is not shown.
  TSnapshot Read(const std::string& windowId);
  // Reads the window until condition holds or the time runs out; returns the last reading.
  TSnapshot ReadUntil(const std::string& windowId,
                      const std::function<bool(const TSnapshot&)>& condition, int timeoutMs = 5000);
  // Performs a control's default action, as a click on a button does. The program does it
  // from its own main loop, so a modal window opened by it does not block the caller.
  bool Press(const std::string& windowId, const std::string& controlId);

  // Waits for the program to end by itself. Its exit status (128 + signal number when a signal
  // ended it), or nullopt when the time runs out.
  std::optional<int> WaitForExit(int timeoutMs);
  // Ends the program at once (SIGKILL to its process group) and reaps it.
  void Kill();
  bool Running();

  // Everything the program wrote so far.
  std::string Stdout() const;
  std::string Stderr() const;

 private:
  // The object path of the shown window with this id; empty when none.
  std::string FindWindow(const std::string& windowId);
  bool FindApplication();

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string error_;
  int stdoutFd_ = -1;
  int stderrFd_ = -1;
  bool accessible_ = false;
  std::string applicationBus_;  // the program's name on the accessibility bus, once found
};

// Runs condition every few milliseconds until it holds or timeoutMs passes; returns it.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

}  // namespace ProcessHarness
