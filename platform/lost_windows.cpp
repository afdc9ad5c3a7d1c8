// SPDX-License-Identifier: MIT
// Errors caused by another X client destroying our windows: let pass; every other error to the
// toolkit.
#include "platform/lost_windows.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>
// The display's queue of events read but not handled yet.
#include <X11/Xlibint.h>

namespace Platform {
namespace {

XErrorHandler gToolkitHandler = nullptr;
// Requests below this serial were sent while a window of ours was already destroyed by another
// client and GDK did not know it yet: their errors are that destruction's.
unsigned long gToleratedBelow = 0;

void TolerateRequestsSentSoFar(Display* display) {
  const unsigned long next = NextRequest(display);
  if (next > gToleratedBelow) gToleratedBelow = next;
}

bool IsLiveWindowOfOurs(Display* display, XID id) {
  GdkDisplay* gdkDisplay = gdk_x11_lookup_xdisplay(display);
  auto* object = gdkDisplay
                     ? static_cast<GObject*>(gdk_xid_table_lookup_for_display(gdkDisplay, id))
                     : nullptr;
  return object && GDK_IS_WINDOW(object) && !gdk_window_is_destroyed(GDK_WINDOW(object));
}

// Whether the server told of a window of ours destroyed before it refused a request: its
// DestroyNotify came first and waits in the queue. A request made on what that window took with
// it (a picture drawn into) fails with an error naming no window, read before GDK has handled
// the event.
bool DestructionQueued(Display* display) {
  for (const _XQEvent* queued = display->head; queued; queued = queued->next) {
    if (queued->event.type == DestroyNotify &&
        IsLiveWindowOfOurs(display, queued->event.xdestroywindow.window))
      return true;
  }
  return false;
}

int HandleXError(Display* display, XErrorEvent* error) {
  // Only another client can make the server refuse a window GDK holds alive: GDK sends nothing
  // for windows it destroyed itself. What was sent with it (a pixmap made on that window, then
  // drawn into and freed) fails too.
  const bool missing = error->error_code == BadWindow || error->error_code == BadDrawable;
  if ((missing && IsLiveWindowOfOurs(display, error->resourceid)) || DestructionQueued(display))
    TolerateRequestsSentSoFar(display);
  if (error->serial < gToleratedBelow) return 0;
  return gToolkitHandler ? gToolkitHandler(display, error) : 0;
}

// Sees every event before GDK handles it.
GdkFilterReturn NoteDestruction(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const auto* event = static_cast<const XEvent*>(xevent);
  if (event->type == DestroyNotify &&
      IsLiveWindowOfOurs(event->xany.display, event->xdestroywindow.window)) {
    TolerateRequestsSentSoFar(event->xany.display);
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

void TolerateWindowsLostToOtherClients() {
  if (gToolkitHandler) return;
  gToolkitHandler = XSetErrorHandler(HandleXError);
  gdk_window_add_filter(nullptr, NoteDestruction, nullptr);
}

}  // namespace Platform
