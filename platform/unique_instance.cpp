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
#define G_LOG_DOMAIN "Velmora"

#include "platform/unique_instance.h"

#include <unistd.h>

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace Platform {
namespace {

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

TUniqueInstance::~TUniqueInstance() {
  if (!window_) return;
  gdk_window_remove_filter(nullptr, AnswerSelectionEvents, GSIZE_TO_POINTER(window_));
  if (!gdk_display_is_closed(display_.get())) {
    // Destroying the owner gives the selection up; another client may have destroyed it first.
    gdk_error_trap_push();
    XDestroyWindow(GDK_DISPLAY_XDISPLAY(display_.get()), window_);
    XSync(GDK_DISPLAY_XDISPLAY(display_.get()), False);
    gdk_error_trap_pop();
  }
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
    return false;
  }
  return true;
}

}  // namespace Platform
