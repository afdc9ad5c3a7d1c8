// SPDX-License-Identifier: MIT
// Looks at the X server from outside the program.
#include "tests/process/x_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace XWindows {
namespace {

// Reads _NET_WM_PID and reports success only when exactly one item of format 32 comes back. Xlib
// returns format-32 data as an array of long, so the item is read as unsigned long and narrowed to
// pid_t.
bool ReadPid(Display* display, Window window, pid_t& pid) {
  const Atom netWmPid = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Offset 0 and length 1, counted in 32-bit units, fetch the single CARDINAL; False leaves the
  // property in place.
  const int rc = XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type,
                                    &format, &count, &after, &data);
  const bool found = rc == Success && data && count == 1 && format == 32;
  if (found) pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return found;
}

// Reads _NET_WM_NAME as UTF8_STRING, up to 1024 32-bit units (4096 bytes). The title stays empty
// unless the request succeeds and data comes back.
std::string ReadTitle(Display* display, Window window) {
  const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count,
                         &after, &data) == Success &&
      data) {
    // For 8-bit data, count is the number of bytes, so exactly that many are copied; no terminator
    // is relied on.
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data) XFree(data);
  return title;
}

// Returning 0 drops errors such as BadWindow from windows destroyed mid-walk, instead of Xlib's
// default handler, which ends the process.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

// Walks depth-first. A window with _NET_WM_PID is recorded and its subtree skipped; any other
// window is searched up to `depth` more levels. From a root with depth 3, windows three levels
// below it are still checked but not descended into.
void Collect(Display* display, Window window, std::vector<TClientWindow>& out, int depth) {
  pid_t pid = 0;
  if (ReadPid(display, window, pid)) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes)) {
      int x = 0;
      int y = 0;
      Window child = 0;
      // Maps the window's own origin into root coordinates, so x and y are right even when a frame
      // has reparented the client.
      XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
      out.push_back({window, pid, ReadTitle(display, window), attributes.map_state == IsViewable, x,
                     y, attributes.width, attributes.height});
    }
    // The client's own child windows are never scanned.
    return;
  }
  if (depth == 0) return;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that vanished makes XQueryTree fail, and its subtree is then skipped.
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count; ++i) Collect(display, children[i], out, depth - 1);
  if (children) XFree(children);
}

// A request about a window to the window manager, on the root window, as a pager sends it;
// the second value is the time (none).
void SendToWindowManager(Display* display, Window window, const char* message, long first) {
  // The event is sent to the root with the substructure masks, where the window manager listens.
  // event.window names the window the request is about.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  // Nothing waits for a reply, so the request is flushed to leave at once.
  XFlush(display);
}

}  // namespace

std::vector<TClientWindow> ClientWindows(Display* display) {
  // Windows come and go while we look: a vanished one is no error.
  XSync(display, False);
  // The XSync above delivers errors from earlier requests to the old handler rather than to
  // IgnoreErrors.
  auto* previous = XSetErrorHandler(IgnoreErrors);
  std::vector<TClientWindow> out;
  for (int screen = 0; screen < ScreenCount(display); ++screen)
    Collect(display, RootWindow(display, screen), out, 3);
  // This XSync makes the walk's own errors arrive while IgnoreErrors is still installed, before
  // the old handler comes back.
  XSync(display, False);
  XSetErrorHandler(previous);
  return out;
}

std::vector<TClientWindow> ViewableWindowsOf(Display* display, pid_t pid) {
  std::vector<TClientWindow> out;
  for (const TClientWindow& w : ClientWindows(display)) {
    // viewable holds only when the window is mapped and so are all its ancestors (IsViewable).
    if (w.pid == pid && w.viewable) out.push_back(w);
  }
  return out;
}

void RequestActivation(Display* display, Window window) {
  SendToWindowManager(display, window, "_NET_ACTIVE_WINDOW", 2);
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
    // Format-32 data is an array of long, and Window is an XID of that width.
    window = *reinterpret_cast<const Window*>(data);
  }
  if (data) XFree(data);
  return window;
}

void Iconify(Display* display, Window window) {
  XIconifyWindow(display, window, DefaultScreen(display));
  XFlush(display);
}

void SwitchDesktop(Display* display, long desktop) {
  // The message is about the root window itself; the desktop number goes in data.l[0].
  SendToWindowManager(display, DefaultRootWindow(display), "_NET_CURRENT_DESKTOP", desktop);
}

void RequestClose(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // The message goes straight to the client with no event mask, so only its creator receives it.
  // The window closes only if the client handles WM_DELETE_WINDOW.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

void ClickAt(Display* display, int x, int y) {
  // Moving one pixel away and back makes the pointer move even when it already sits at (x, y).
  // Screen -1 means the pointer's current screen.
  XTestFakeMotionEvent(display, -1, x + 1, y, CurrentTime);
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
}

void PressKeys(Display* display, const std::vector<KeySym>& keys) {
  for (const KeySym key : keys) {
    // Only the keycode is sent, with no modifiers. A keysym that needs Shift gets it only if Shift
    // is listed as its own key.
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
  }
  XFlush(display);
}

}  // namespace XWindows
