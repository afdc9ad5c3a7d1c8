// SPDX-License-Identifier: MIT
// The single-instance guard on a real X server: one holder of an identifier per user and
// server, given up when the holder goes, and a selection that answers whoever asks for it.
#include "platform/unique_instance.h"

#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

// Before the X headers, whose macros (None, Bool...) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace {

using Platform::TUniqueInstance;

// Another client of the test's server, on a connection of its own.
struct TClient {
  Display* display = XOpenDisplay(gdk_display_get_name(gdk_display_get_default()));
  ~TClient() {
    if (display) XCloseDisplay(display);
  }
  Atom Selection(const std::string& identifier) const {
    return XInternAtom(display, Platform::UniqueInstanceSelection(identifier, getuid()).c_str(),
                       False);
  }
  Window Owner(const std::string& identifier) const {
    return XGetSelectionOwner(display, Selection(identifier));
  }
};

// Lets the program's own connection handle what the server sent it, for a moment.
void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    gdk_flush();
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(2000);
  }
}

TEST(UniqueInstance, OneHolderPerIdentifierGivenUpWithIt) {
  TClient other;
  ASSERT_NE(other.display, nullptr);
  auto first = std::make_unique<TUniqueInstance>("GuardTestA");
  EXPECT_TRUE(first->Register());
  EXPECT_TRUE(first->Register()) << "registering again is no second copy";
  const Window owner = other.Owner("GuardTestA");
  ASSERT_NE(owner, None) << "the selection is not on the server";
  // The owner is a window no one sees.
  XWindowAttributes attributes{};
  ASSERT_NE(XGetWindowAttributes(other.display, owner, &attributes), 0);
  EXPECT_EQ(attributes.c_class, InputOnly);
  EXPECT_EQ(attributes.map_state, IsUnmapped);

  TUniqueInstance second("GuardTestA");
  EXPECT_FALSE(second.Register());
  EXPECT_EQ(other.Owner("GuardTestA"), owner) << "a later copy changed the holder";
  TUniqueInstance otherIdentifier("GuardTestB");
  EXPECT_TRUE(otherIdentifier.Register());

  first.reset();
  EXPECT_EQ(other.Owner("GuardTestA"), static_cast<Window>(None)) << "not given up";
  TUniqueInstance third("GuardTestA");
  EXPECT_TRUE(third.Register());
}

TEST(UniqueInstance, AnyClientHoldingTheSelectionCountsUntilItsConnectionCloses) {
  auto holder = std::make_unique<TClient>();
  ASSERT_NE(holder->display, nullptr);
  const Window window =
      XCreateSimpleWindow(holder->display, DefaultRootWindow(holder->display), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(holder->display, holder->Selection("GuardTestC"), window, CurrentTime);
  XSync(holder->display, False);
  TUniqueInstance blocked("GuardTestC");
  EXPECT_FALSE(blocked.Register());
  // A client that dies holds nothing: its connection closes, and the server drops what it
  // owned, without anyone cleaning up.
  holder.reset();
  TUniqueInstance next("GuardTestC");
  EXPECT_TRUE(next.Register());
}

TEST(UniqueInstance, AConversionOfTheSelectionIsRefusedAtOnce) {
  TUniqueInstance guard("GuardTestD");
  ASSERT_TRUE(guard.Register());
  TClient asker;
  ASSERT_NE(asker.display, nullptr);
  const Window requestor =
      XCreateSimpleWindow(asker.display, DefaultRootWindow(asker.display), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(asker.display, "GUARD_TEST_TARGET", False);
  XConvertSelection(asker.display, asker.Selection("GuardTestD"), XA_STRING, property, requestor,
                    CurrentTime);
  XSync(asker.display, False);
  std::optional<XSelectionEvent> answer;
  for (int i = 0; i < 100 && !answer; ++i) {
    Pump(20);
    XEvent event;
    if (XCheckTypedWindowEvent(asker.display, requestor, SelectionNotify, &event)) {
      answer = event.xselection;
    }
  }
  ASSERT_TRUE(answer) << "no answer within 2 s";
  EXPECT_EQ(answer->property, static_cast<Atom>(None));
}

TEST(UniqueInstance, AnOwnerDestroyedByAnotherClientIsNoError) {
  auto guard = std::make_unique<TUniqueInstance>("GuardTestE");
  ASSERT_TRUE(guard->Register());
  TClient other;
  ASSERT_NE(other.display, nullptr);
  XDestroyWindow(other.display, other.Owner("GuardTestE"));
  XSync(other.display, False);
  Pump(50);
  // Giving up a window already gone must not be a fatal X error for the program.
  guard.reset();
  Pump(50);
  TUniqueInstance next("GuardTestE");
  EXPECT_TRUE(next.Register());
}

TEST(UniqueInstance, ALaterCopyAsksTheHoldersWindowForwardAndAReleaseFreesItAtOnce) {
  // The requests to the window manager reach every client that watches the root window.
  TClient watcher;
  ASSERT_NE(watcher.display, nullptr);
  XSelectInput(watcher.display, DefaultRootWindow(watcher.display), SubstructureNotifyMask);
  XSync(watcher.display, False);
  const Atom activate = XInternAtom(watcher.display, "_NET_ACTIVE_WINDOW", False);
  // The copy that asks has synced its request: it is here once the watcher has synced too.
  const auto activations = [&] {
    std::vector<XClientMessageEvent> seen;
    XSync(watcher.display, False);
    XEvent event;
    while (XCheckTypedEvent(watcher.display, ClientMessage, &event)) {
      if (event.xclient.message_type == activate) seen.push_back(event.xclient);
    }
    return seen;
  };
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_show(window);
  TUniqueInstance holder("GuardTestF");
  ASSERT_TRUE(holder.Register());
  holder.Publish(GTK_WINDOW(window));
  TUniqueInstance later("GuardTestF");
  EXPECT_FALSE(later.Register());
  const std::vector<XClientMessageEvent> seen = activations();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].window, GDK_WINDOW_XID(gtk_widget_get_window(window)));
  EXPECT_EQ(seen[0].data.l[0], 2) << "not asked as a pager asks";

  // Released, the identifier is free at once; a holder that published no window (this one,
  // not yet shown) is asked for nothing.
  holder.Release();
  EXPECT_EQ(watcher.Owner("GuardTestF"), static_cast<Window>(None));
  TUniqueInstance next("GuardTestF");
  EXPECT_TRUE(next.Register());
  TUniqueInstance blocked("GuardTestF");
  EXPECT_FALSE(blocked.Register());
  EXPECT_TRUE(activations().empty());
  gtk_widget_destroy(window);
}

}  // namespace
