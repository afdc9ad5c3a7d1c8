// SPDX-License-Identifier: MIT
// Real key and mouse events through XTEST, for the GUI tests.
#include "tests/gui_driver.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace GuiDriver {
namespace {

Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}

void FakeKey(KeySym sym, bool press) {
  const KeyCode code = XKeysymToKeycode(XDisplay(), sym);
  if (code == 0) return;
  XTestFakeKeyEvent(XDisplay(), code, press ? True : False, CurrentTime);
}

// Keys that need Shift on the default US layout of Xvfb.
bool NeedsShift(KeySym sym) {
  const KeyCode code = XKeysymToKeycode(XDisplay(), sym);
  int count = 0;
  KeySym* syms = XGetKeyboardMapping(XDisplay(), code, 1, &count);
  const bool shifted = count > 1 && syms[0] != sym && syms[1] == sym;
  XFree(syms);
  return shifted;
}

// The message's labels: every label outside the buttons.
void FindLabels(GtkWidget* widget, std::string& text) {
  if (GTK_IS_BUTTON(widget)) return;
  if (GTK_IS_LABEL(widget)) {
    const std::string label = gtk_label_get_text(GTK_LABEL(widget));
    if (label.empty()) return;  // the box's unused secondary text
    if (!text.empty()) text += "\n";
    text += label;
  } else if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) FindLabels(GTK_WIDGET(c->data), text);
    g_list_free(children);
  }
}

GtkWidget* FindButtonWithLabel(GtkWidget* widget, const char* label) {
  if (GTK_IS_BUTTON(widget)) {
    const gchar* text = gtk_button_get_label(GTK_BUTTON(widget));
    if (text && std::strcmp(text, label) == 0) return widget;
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) {
      found = FindButtonWithLabel(GTK_WIDGET(c->data), label);
    }
    g_list_free(children);
    return found;
  }
  return nullptr;
}

}  // namespace

void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    g_usleep(1000);
  }
  return true;
}

void Sync() {
  XSync(XDisplay(), False);
  gdk_flush();
  Pump(30);
}

bool ShowAndFocus(GtkWindow* window) {
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
  return WaitUntil([&] {
    return gtk_widget_get_mapped(GTK_WIDGET(window)) && gtk_window_has_toplevel_focus(window);
  });
}

void WidgetCentre(GtkWidget* widget, int& x, int& y) {
  GdkWindow* window = gtk_widget_get_window(widget);
  int originX = 0;
  int originY = 0;
  gdk_window_get_origin(window, &originX, &originY);
  GtkAllocation allocation;
  gtk_widget_get_allocation(widget, &allocation);
  if (gtk_widget_get_has_window(widget)) {
    // The allocation is relative to the parent's window, the origin is the widget's own.
    x = originX + allocation.width / 2;
    y = originY + allocation.height / 2;
  } else {
    x = originX + allocation.x + allocation.width / 2;
    y = originY + allocation.y + allocation.height / 2;
  }
}

void ClickAt(int x, int y, unsigned button) {
  // Moving by a pixel first: a motion to where the pointer already is sends no event.
  XTestFakeMotionEvent(XDisplay(), -1, x + 1, y, CurrentTime);
  XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
  XTestFakeButtonEvent(XDisplay(), button, True, CurrentTime);
  XTestFakeButtonEvent(XDisplay(), button, False, CurrentTime);
  Sync();
}

void Click(GtkWidget* widget, unsigned button) {
  int x = 0;
  int y = 0;
  WidgetCentre(widget, x, y);
  ClickAt(x, y, button);
}

void Focus(GtkWidget* widget) {
  gtk_widget_grab_focus(widget);
  WaitUntil([&] { return gtk_widget_has_focus(widget); }, 2000);
}

void PressKey(const char* keysym, const char* modifier, const char* modifier2) {
  const KeySym sym = XStringToKeysym(keysym);
  if (modifier) FakeKey(XStringToKeysym(modifier), true);
  if (modifier2) FakeKey(XStringToKeysym(modifier2), true);
  FakeKey(sym, true);
  FakeKey(sym, false);
  if (modifier2) FakeKey(XStringToKeysym(modifier2), false);
  if (modifier) FakeKey(XStringToKeysym(modifier), false);
  Sync();
}

void Type(const std::string& text) {
  for (char c : text) {
    char name[2] = {c, '\0'};
    KeySym sym = XStringToKeysym(name);
    if (c == ' ') sym = XStringToKeysym("space");
    if (c == ',') sym = XStringToKeysym("comma");
    if (c == '.') sym = XStringToKeysym("period");
    if (c == '-') sym = XStringToKeysym("minus");
    if (c == '+') sym = XStringToKeysym("plus");
    if (sym == NoSymbol) continue;
    const bool shift = NeedsShift(sym);
    if (shift) FakeKey(XStringToKeysym("Shift_L"), true);
    FakeKey(sym, true);
    FakeKey(sym, false);
    if (shift) FakeKey(XStringToKeysym("Shift_L"), false);
  }
  Sync();
}

bool ClearFocusedEntry(GtkWidget* entry) {
  const auto empty = [&] { return gtk_entry_get_text(GTK_ENTRY(entry))[0] == '\0'; };
  // BackSpace only over the whole text: without the selection it deletes one character, which
  // leaves another text (for a number field, another error report).
  const auto allSelected = [&] {
    gint start = 0;
    gint end = 0;
    return gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end) && start == 0 &&
           end == gtk_entry_get_text_length(GTK_ENTRY(entry));
  };
  for (int attempt = 0; attempt < 3 && !empty(); ++attempt) {
    PressKey("a", "Control_L");
    if (!WaitUntil(allSelected, 1000)) {
      std::fprintf(stderr, "[ NOTE     ] Ctrl+A selected nothing in \"%s\"; pressed again\n",
                   gtk_entry_get_text(GTK_ENTRY(entry)));
      continue;
    }
    PressKey("BackSpace");
    WaitUntil(empty, 1000);
  }
  return empty();
}

void Paste(const std::string& text) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  Pump(20);
  PressKey("v", "Control_L");
  Pump(50);
}

std::optional<std::string> ClipboardOfAnotherClient() {
  // At most 5 s for the owner's answer.
  const gchar* argv[] = {"xsel", "--clipboard", "--output", "-t", "5000", nullptr};
  GPid pid = 0;
  gint out = -1;
  if (!g_spawn_async_with_pipes(
          nullptr, const_cast<gchar**>(argv), nullptr,
          static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                   G_SPAWN_STDERR_TO_DEV_NULL),
          nullptr, nullptr, &pid, nullptr, &out, nullptr, nullptr)) {
    return std::nullopt;
  }
  struct TChild {
    bool ended = false;
    gint status = 0;
  } child;
  g_child_watch_add(
      pid,
      [](GPid ended, gint status, gpointer data) {
        static_cast<TChild*>(data)->ended = true;
        static_cast<TChild*>(data)->status = status;
        g_spawn_close_pid(ended);
      },
      &child);
  GIOChannel* channel = g_io_channel_unix_new(out);
  g_io_channel_set_encoding(channel, nullptr, nullptr);
  g_io_channel_set_flags(channel, G_IO_FLAG_NONBLOCK, nullptr);
  g_io_channel_set_close_on_unref(channel, TRUE);
  std::string text;
  bool atEnd = false;
  const auto readAll = [&] {
    gchar buffer[4096];
    gsize read = 0;
    GIOStatus state = G_IO_STATUS_NORMAL;
    while ((state = g_io_channel_read_chars(channel, buffer, sizeof buffer, &read, nullptr)) ==
           G_IO_STATUS_NORMAL) {
      text.append(buffer, read);
    }
    atEnd = atEnd || state == G_IO_STATUS_EOF || state == G_IO_STATUS_ERROR;
    return atEnd && child.ended;
  };
  const bool done = WaitUntil(readAll, 10000);
  g_io_channel_unref(channel);
  // The watch points at this frame: it must have run before the frame goes.
  if (!child.ended) {
    kill(pid, SIGKILL);
    WaitUntil([&] { return child.ended; }, 10000);
  }
  if (!done || !g_spawn_check_wait_status(child.status, nullptr)) return std::nullopt;
  return text;
}

GtkWidget* VisibleWindowNamed(const char* name) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = windows; w; w = w->next) {
    GtkWidget* widget = GTK_WIDGET(w->data);
    if (gtk_widget_get_visible(widget) && std::strcmp(gtk_widget_get_name(widget), name) == 0) {
      found = widget;
    }
  }
  g_list_free(windows);
  return found;
}

std::string ErrorReportMessage() {
  GtkWidget* report = VisibleWindowNamed("ErrorReport");
  if (!report) return {};
  std::string text;
  FindLabels(report, text);
  return text;
}

namespace {

std::vector<std::string> seenReports;
GtkWidget* answeredReport = nullptr;
bool clickArrived = false;  // the box's OK button took a press since our last click

// Clicks the button with real events, and returns once the server has sent them on: whatever
// reaches the button is then in this process's queue.
void ClickButton(GtkWidget* button) {
  int x = 0;
  int y = 0;
  WidgetCentre(button, x, y);
  clickArrived = false;
  XTestFakeMotionEvent(XDisplay(), -1, x + 1, y, CurrentTime);
  XTestFakeMotionEvent(XDisplay(), -1, x, y, CurrentTime);
  XTestFakeButtonEvent(XDisplay(), 1, True, CurrentTime);
  XTestFakeButtonEvent(XDisplay(), 1, False, CurrentTime);
  XSync(XDisplay(), False);
}

gboolean AnswerReport(gpointer) {
  GtkWidget* report = VisibleWindowNamed("ErrorReport");
  if (!report) {
    answeredReport = nullptr;
    return TRUE;
  }
  GtkWidget* button = FindButtonWithLabel(report, "OK");
  if (!button || !gtk_widget_get_mapped(button)) return TRUE;
  if (report != answeredReport) {
    answeredReport = report;
    seenReports.push_back(ErrorReportMessage());
    g_signal_connect(button, "button-press-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                       clickArrived = true;
                       return FALSE;
                     }),
                     nullptr);
  } else if (clickArrived || gdk_events_pending()) {
    // The click reached the button, whose release closes the box, or may still do so: a
    // second click would land on whatever lies below the box once it has gone.
    return TRUE;
  }
  // A click that came before the box could take it went elsewhere: clicked again. Only events
  // are sent here: the report's own loop delivers them.
  ClickButton(button);
  return TRUE;
}

}  // namespace

void StartAnsweringErrorReports() {
  static bool started = false;
  if (!started) g_timeout_add(30, AnswerReport, nullptr);
  started = true;
}

std::vector<std::string> TakeErrorReports() {
  std::vector<std::string> reports;
  reports.swap(seenReports);
  return reports;
}

// A window manager may map a new window without the focus when it comes while another one is
// still closing: the keys a script presses would then go nowhere.
bool WhileShown(const std::function<GtkWidget*()>& shown, const std::function<void()>& open,
                const std::function<void()>& script) {
  constexpr int kTickMs = 20;
  struct TRun {
    const std::function<GtkWidget*()>& shown;
    const std::function<void()>& script;
    int inactiveTicks = 0;
    bool ran = false;
    bool done = false;  // the poller has returned FALSE: its source is gone
  } run{shown, script};
  const guint source = g_timeout_add(
      kTickMs,
      [](gpointer data) -> gboolean {
        auto* r = static_cast<TRun*>(data);
        GtkWidget* window = r->shown();
        if (!window) return TRUE;
        if (!gtk_window_is_active(GTK_WINDOW(window))) {
          ++r->inactiveTicks;
          if (r->inactiveTicks * kTickMs >= 15000) {
            r->done = true;
            gtk_widget_hide(window);
            return FALSE;
          }
          if (r->inactiveTicks % (1000 / kTickMs) == 0) {
            // With the server's time now: a window manager ignores an activation older than
            // the last user action.
            gtk_window_present_with_time(GTK_WINDOW(window),
                                         gdk_x11_get_server_time(gtk_widget_get_window(window)));
          }
          if (r->inactiveTicks % (1000 / kTickMs) == 500 / kTickMs &&
              gtk_widget_get_mapped(window)) {
            // And as a user would: a click, which any window manager answers with the focus;
            // just inside the top left corner, in the window's margin, where no control is.
            int x = 0;
            int y = 0;
            gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
            ClickAt(x + 2, y + 2);
          }
          return TRUE;
        }
        r->ran = true;
        r->done = true;
        r->script();
        return FALSE;
      },
      &run);
  open();
  const bool ended = WaitUntil([&] { return run.done && !shown(); }, 20000);
  if (!run.done) g_source_remove(source);
  return ended && run.ran;
}

}  // namespace GuiDriver
