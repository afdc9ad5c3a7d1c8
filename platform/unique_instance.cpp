// SPDX-License-Identifier: MIT
// The single-instance guard: an X selection per user and identifier, owned by a window of the
// first copy and decided on the server through the toolkit's own connection.
//
// The server, not a file: a copy runs "on the same display" when it talks to the same server,
// and only the server knows that. Its name can be spelt in many ways (":0", "unix/:0",
// "localhost:0", "[::1]:0", the machine's name...), and a forwarded display (ssh -X) has a
// local-looking name for a remote server; telling them apart from here would mean opening
// other connections, which hand the user's X credentials to whoever listens at those
// addresses and wait on whatever answers there. A selection lives on the server, so every
// name of it meets the same one, and the server gives it up when its owner's connection
// closes, however the owner ended. Nothing is written on this machine.
//
// Looking for an owner and taking the selection happen under a server grab. A selection has
// no test-and-set (SetSelectionOwner always takes it), so two copies that both saw no owner
// would both take it and both run; under the grab the server serves no other client between
// the look and the take, whatever machine that client runs on. The grab lasts one round trip
// on our own connection, and the server drops it with the connection if we die inside it.
//
// The holder publishes its main window as a property of the selection's owner, so that a later
// copy, which ends silently, can ask the window manager to bring it forward. Nothing else
// passes between the copies, and only through the selection of this user's own name.
#define G_LOG_DOMAIN "Velmora"

#include "platform/unique_instance.h"

#include <unistd.h>

#include <optional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace Platform {
namespace {

// The property of the owner window that holds the holder's main window.
constexpr char kPublishedWindow[] = "_UNIQUE_INSTANCE_WINDOW";

// One 32-bit value of a window's property; nullopt when it has none of that type, or the window
// is gone.
std::optional<unsigned long> ReadProperty(Display* x, Window window, const char* name, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  gdk_error_trap_push();
  const int status = XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 1, False, type,
                                        &actualType, &format, &count, &after, &data);
  std::optional<unsigned long> value;
  if (status == Success && data && actualType == type && format == 32 && count == 1)
    value = *reinterpret_cast<const unsigned long*>(data);
  if (data) XFree(data);
  gdk_error_trap_pop();
  return value;
}

// A request to the window manager about a window, as a pager sends it (source 2), which the
// manager honours whatever its rules against programs taking the focus.
void SendToWindowManager(Display* x, Window window, const char* message, long first, long second) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(x, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

// Asks the window manager to bring the window forward: onto the desktop the user is on (a
// window manager may answer the activation of a window on another desktop with no more than an
// attention hint: openbox does), then activated, which shows a minimised one again. The time is
// the user's action that started this copy, when a launcher passed it.
void BringForward(GdkDisplay* display, Window window) {
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  constexpr unsigned long kAllDesktops = 0xFFFFFFFF;
  const auto current = ReadProperty(x, DefaultRootWindow(x), "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  const auto desktop = ReadProperty(x, window, "_NET_WM_DESKTOP", XA_CARDINAL);
  gdk_error_trap_push();
  if (current && desktop && *desktop != kAllDesktops && *desktop != *current)
    SendToWindowManager(x, window, "_NET_WM_DESKTOP", static_cast<long>(*current), 2);
  SendToWindowManager(x, window, "_NET_ACTIVE_WINDOW", 2,
                      static_cast<long>(gdk_x11_display_get_user_time(display)));
  XSync(x, False);  // sent before this copy ends
  gdk_error_trap_pop();
}

// The selection carries no data: every conversion of it is refused at once, as an owner that
// cannot convert must answer, so that a client asking for it does not wait.
GdkFilterReturn AnswerSelectionEvents(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  const auto* event = static_cast<const XEvent*>(xevent);
  const Window ours = static_cast<Window>(GPOINTER_TO_SIZE(data));
  if (event->type == SelectionClear && event->xselectionclear.window == ours) {
    g_debug("the single-instance identifier was taken over by another client");
    return GDK_FILTER_REMOVE;
  }
  if (event->type != SelectionRequest || event->xselectionrequest.owner != ours) {
    return GDK_FILTER_CONTINUE;
  }
  const XSelectionRequestEvent& request = event->xselectionrequest;
  XEvent reply{};
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = request.display;
  reply.xselection.requestor = request.requestor;
  reply.xselection.selection = request.selection;
  reply.xselection.target = request.target;
  reply.xselection.property = None;
  reply.xselection.time = request.time;
  gdk_error_trap_push();  // the requestor may be gone already
  XSendEvent(request.display, request.requestor, False, NoEventMask, &reply);
  XSync(request.display, False);  // errors come back asynchronously: collected before the pop
  gdk_error_trap_pop();
  return GDK_FILTER_REMOVE;
}

}  // namespace

std::string UniqueInstanceSelection(const std::string& identifier, unsigned long uid) {
  return "_UNIQUE_INSTANCE_" + identifier + "_UID" + std::to_string(uid);
}

void TUniqueInstance::Release() {
  if (!window_) return;
  gdk_window_remove_filter(nullptr, AnswerSelectionEvents, GSIZE_TO_POINTER(window_));
  if (!gdk_display_is_closed(display_.get())) {
    // Destroying the owner gives the selection up; another client may have destroyed it first.
    // Once the server has answered the sync, it has done so.
    gdk_error_trap_push();
    XDestroyWindow(GDK_DISPLAY_XDISPLAY(display_.get()), window_);
    XSync(GDK_DISPLAY_XDISPLAY(display_.get()), False);
    gdk_error_trap_pop();
  }
  window_ = 0;
  display_.reset();
}

void TUniqueInstance::Publish(GtkWindow* window) {
  if (!window_ || !window || gdk_display_is_closed(display_.get())) return;
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  if (!shown) return;
  Display* x = GDK_DISPLAY_XDISPLAY(display_.get());
  const unsigned long id = GDK_WINDOW_XID(shown);
  gdk_error_trap_push();  // another client may have destroyed the owner
  XChangeProperty(x, window_, XInternAtom(x, kPublishedWindow, False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
  XSync(x, False);
  gdk_error_trap_pop();
}

bool TUniqueInstance::Register() {
  if (window_ || identifier_.empty()) return true;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return true;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = UniqueInstanceSelection(identifier_, getuid());

  gdk_error_trap_push();
  const Atom selection = XInternAtom(x, name.c_str(), False);
  Window owner = None;
  Window ours = None;
  if (selection != None) {
    XGrabServer(x);
    owner = XGetSelectionOwner(x, selection);
    if (owner == None) {
      // Never mapped, so no window manager or user ever sees it; it only has to exist.
      XSetWindowAttributes attributes{};
      attributes.override_redirect = True;
      ours = XCreateWindow(x, DefaultRootWindow(x), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                           CWOverrideRedirect, &attributes);
      // No other request can come between the look and the take, so the server's own time
      // orders nothing wrongly here.
      XSetSelectionOwner(x, selection, ours, CurrentTime);
    }
    XUngrabServer(x);
  }
  // Sent at once (the server serves no one else until the ungrab arrives), and every error of
  // the above is back before the trap is left.
  XSync(x, False);
  const int error = gdk_error_trap_pop();

  if (ours != None) {
    display_.reset(GDK_DISPLAY_OBJECT(g_object_ref(display)));
    window_ = ours;
    gdk_window_add_filter(nullptr, AnswerSelectionEvents, GSIZE_TO_POINTER(ours));
  }
  if (error != 0) {
    // A guard that fails must not keep the user from the program.
    g_debug("single-instance guard: the X server refused it (error %d); starting unguarded", error);
    return true;
  }
  if (owner != None) {
    g_debug("%s is held on this display by window 0x%lx: this copy ends when idle", name.c_str(),
            owner);
    // Started again, the program shows its window, though it is the running copy's.
    const auto shown = ReadProperty(x, owner, kPublishedWindow, XA_WINDOW);
    if (shown && *shown != None) BringForward(display, static_cast<Window>(*shown));
    return false;
  }
  return true;
}

}  // namespace Platform
