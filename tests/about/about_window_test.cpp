// SPDX-License-Identifier: MIT
// The real about window, opened from the real main window under a private X server and driven
// by real key and mouse events.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/main_form.h"
#include "images/images.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "tests/gui_driver.h"

// Last: Xlib's macros (None, Bool) clash with names in GoogleTest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

namespace fs = std::filesystem;
using namespace GuiDriver;

// Private desktop folders, set before the toolkit starts: no browser or other program that the
// machine has installed can answer the link, and a test can install its own fake browser.
struct TPrivateDesktop {
  fs::path root;
  TPrivateDesktop() {
    char pattern[] = "/tmp/velmora-about-test.XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"data-dirs", "data-home/applications", "config-home", "config-dirs"}) {
      fs::create_directories(root / dir);
    }
    setenv("XDG_DATA_DIRS", (root / "data-dirs").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data-home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config-home").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
  }
  ~TPrivateDesktop() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};
const TPrivateDesktop kDesktop;

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A catalogue that translates the two texts the about window shows, and the main window's
// title, whose French text is also the about window's fixed program name.
constexpr char kCatalogue[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\n"
    "#: declarations.mainformtitle\n"
    "msgid \"Velmora.qz\"\n"
    "msgstr \"Velmora.qz (eo)\"\n"
    "\n"
    "#: declarations.aboutformtitle\n"
    "msgid \"À propos\"\n"
    "msgstr \"Pri\"\n"
    "\n"
    "#: declarations.descriptionstring\n"
    "msgid \"Calculatrice pour le modélisme ferroviaire.\"\n"
    "msgstr \"Kalkulilo por fervojmodelismo.\"\n";

struct TAboutTexts {
  std::string caption;
  std::string name;
  std::string version;
  std::string description;
};

GtkWidget* A(const char* id) {
  return GTK_WIDGET(AboutForm->Find(id));
}
GtkWidget* M(const char* id) {
  return GTK_WIDGET(MainForm->Find(id));
}
std::string LabelText(const char* id) {
  return gtk_label_get_text(GTK_LABEL(A(id)));
}

TAboutTexts AboutTexts() {
  return {gtk_window_get_title(AboutForm->Window()), LabelText("Label2"), LabelText("Label3"),
          LabelText("DescriptionLabel")};
}

bool AboutVisible() {
  return gtk_widget_get_visible(GTK_WIDGET(AboutForm->Window()));
}
bool AboutActive() {
  return AboutVisible() && gtk_window_is_active(AboutForm->Window());
}

// What the environment saw of the about window right after its creation, before any showing.
TAboutTexts gTextsAtCreation;
bool gVisibleAtCreation = true;
GtkWindow* gAboutWindow = nullptr;
int gAboutWindowDestroyed = 0;

// Both windows for the whole binary, as in the program, created with the test catalogue as the
// user's language: the main window applies it while it is created.
class AboutWindowEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const fs::path languages = kDesktop.root / "work" / "Languages";
    fs::create_directories(languages);
    WriteFile(languages / "Velmora_qz.eo.po", kCatalogue);
    const fs::path home = fs::current_path();
    fs::current_path(kDesktop.root / "work");
    setenv("LC_ALL", "eo", 1);
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    unsetenv("LC_ALL");
    fs::current_path(home);

    gTextsAtCreation = AboutTexts();
    gVisibleAtCreation = AboutVisible();
    gAboutWindow = AboutForm->Window();
    g_signal_connect_swapped(gAboutWindow, "destroy", G_CALLBACK(+[](int* count) { ++*count; }),
                             &gAboutWindowDestroyed);
    MainForm->Show();
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new AboutWindowEnvironment);

// Opens the about window with a real click on the About button and runs script from inside its
// modal loop once the window is up and active. The showing is ended afterwards whatever the
// script did, so a failed check cannot leave the test stuck in the modal loop. Returns whether
// the script ran and the showing ended.
bool WhileAboutOpen(const std::function<void()>& script) {
  struct TRun {
    const std::function<void()>& script;
    bool ran = false;
  } run{script};
  const guint source = g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* r = static_cast<TRun*>(data);
        if (!AboutActive()) return TRUE;
        r->ran = true;
        r->script();
        if (AboutVisible()) AboutForm->Close();
        return FALSE;
      },
      &run);
  Click(M("AboutButton"));
  const bool ended = WaitUntil([&] { return run.ran && !AboutVisible(); }, 15000);
  if (!run.ran) g_source_remove(source);
  return ended;
}

int AboutWindowsAlive() {
  int count = 0;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    count += std::string(gtk_widget_get_name(GTK_WIDGET(w->data))) == "AboutForm";
  }
  g_list_free(windows);
  return count;
}

// The title bar's close button: the window manager's close action, which sends the window
// WM_DELETE_WINDOW.
void CloseFromTitleBar(GtkWindow* window) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window)));
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  event.xclient.data.l[1] = 2;  // on the user's behalf
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// What xdotool windowminimize and a title bar's minimise button do: the window manager is asked
// to iconify the window.
void MinimiseFromOutside(GtkWindow* window) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XIconifyWindow(display, GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window))),
                 DefaultScreen(display));
  XFlush(display);
}

// An X property of the about window's frame-managed window, as 32-bit items.
std::vector<unsigned long> WindowProperty(GtkWindow* window, const char* name, Atom type) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window))),
                         XInternAtom(display, name, False), 0, 64, False, type, &actualType,
                         &format, &count, &after, &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

// The pixels the X server shows for a widget.
GdkPixbuf* ScreenPixels(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  const bool ownWindow = gtk_widget_get_has_window(widget);
  return gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(widget), nullptr,
                                      ownWindow ? 0 : a.x, ownWindow ? 0 : a.y, 0, 0, a.width,
                                      a.height);
}

class AboutWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(AboutVisible()) << "the about window is still open";
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
  }
  void TearDown() override {
    if (AboutVisible()) AboutForm->Close();
    Pump(20);
  }
};

TEST_F(AboutWindow, IsCreatedHiddenWithThePlaceholderTexts) {
  EXPECT_FALSE(gVisibleAtCreation);
  EXPECT_EQ(gTextsAtCreation.name, "ApplicationName");
  EXPECT_EQ(gTextsAtCreation.version, "ApplicationVersionNumber");
  // The catalogue is already applied, but only an activation writes the texts.
  EXPECT_EQ(gTextsAtCreation.caption, "À propos");
  EXPECT_EQ(gTextsAtCreation.description, "Calculatrice pour le modélisme ferroviaire.");
}

TEST_F(AboutWindow, ActivationWritesTranslatedCaptionAndDescriptionButFixedNameAndVersion) {
  TAboutTexts shown;
  ASSERT_TRUE(WhileAboutOpen([&] { shown = AboutTexts(); }));
  EXPECT_EQ(shown.caption, "Pri");
  EXPECT_EQ(shown.description, "Kalkulilo por fervojmodelismo.");
  EXPECT_EQ(shown.name, "Velmora.qz");
  EXPECT_EQ(shown.version, "1.1.0.0");
  // The same catalogue did translate that French text where the table holds it.
  EXPECT_STREQ(gtk_window_get_title(MainForm->Window()), "Velmora.qz (eo)");
  EXPECT_EQ(LabelText("UrlLabel"), std::string(AboutUrl) + "/");
}

TEST_F(AboutWindow, FocusComingBackWritesTheTextsAgain) {
  GtkWidget* elsewhere = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(elsewhere), 100, 100);
  gtk_window_move(GTK_WINDOW(elsewhere), 0, 0);
  EXPECT_TRUE(WhileAboutOpen([&] {
    gtk_label_set_text(GTK_LABEL(A("Label2")), "stale");
    gtk_label_set_text(GTK_LABEL(A("DescriptionLabel")), "stale");
    ASSERT_TRUE(ShowAndFocus(GTK_WINDOW(elsewhere)));
    EXPECT_FALSE(gtk_window_is_active(AboutForm->Window()));
    EXPECT_EQ(LabelText("Label2"), "stale") << "written without an activation";
    gtk_window_present(AboutForm->Window());
    EXPECT_TRUE(WaitUntil(AboutActive));
    EXPECT_EQ(LabelText("Label2"), "Velmora.qz");
    EXPECT_EQ(LabelText("DescriptionLabel"), "Kalkulilo por fervojmodelismo.");
  }));
  gtk_widget_destroy(elsewhere);
}

TEST_F(AboutWindow, EveryWayOfClosingHidesTheOneInstance) {
  const struct {
    const char* way;
    std::function<void()> close;
  } kCases[] = {
      {"Enter as soon as it opens", [] { PressKey("Return"); }},
      {"a click on OK", [] { Click(A("OkButton")); }},
      {"the title bar's close", [] { CloseFromTitleBar(AboutForm->Window()); }},
      {"Escape", [] { PressKey("Escape"); }},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(c.way);
      bool hidden = false;
      TAboutTexts shown;
      ASSERT_TRUE(WhileAboutOpen([&] {
        EXPECT_TRUE(gtk_widget_has_focus(A("OkButton")));
        EXPECT_TRUE(gtk_widget_has_default(A("OkButton")));
        shown = AboutTexts();
        c.close();
        hidden = WaitUntil([] { return !AboutVisible(); });
      }));
      EXPECT_TRUE(hidden);
      EXPECT_EQ(shown.caption, "Pri");
      EXPECT_EQ(shown.name, "Velmora.qz");
      EXPECT_EQ(shown.version, "1.1.0.0");
      EXPECT_EQ(shown.description, "Kalkulilo por fervojmodelismo.");
      EXPECT_EQ(AboutForm->Window(), gAboutWindow);
      EXPECT_EQ(gAboutWindowDestroyed, 0);
      EXPECT_EQ(AboutWindowsAlive(), 1);
    }
  }
}

// The window manager's view of a window: WM_STATE NormalState (1), IconicState (3), or 0 when
// it is not managed (hidden).
unsigned long WmState(GtkWindow* window) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  const std::vector<unsigned long> state = WindowProperty(window, "WM_STATE", wmState);
  return state.empty() ? 0 : state[0];
}

bool ShownNormally(GtkWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  return gtk_widget_get_mapped(GTK_WIDGET(window)) && WmState(window) == 1 &&
         !(gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED);
}

TEST_F(AboutWindow, AsksForADialogFrameOverTheMainWindow) {
  ASSERT_TRUE(WhileAboutOpen([] {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    EXPECT_EQ(
        WindowProperty(AboutForm->Window(), "_NET_WM_WINDOW_TYPE", XA_ATOM),
        std::vector<unsigned long>{XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False)});
    EXPECT_EQ(WindowProperty(AboutForm->Window(), "WM_TRANSIENT_FOR", XA_WINDOW),
              std::vector<unsigned long>{
                  GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(MainForm->Window())))});
  }));
}

// The window manager may minimise the about window although it asks for close only (openbox
// offers minimise for every window) and takes the main window down with it, as it does when
// the main window is minimised while the about window is open. Either way the about window
// closes as from its title bar and the main window comes back: the user is never left with both
// windows hidden. Opened again, the about window shows as usual.
TEST_F(AboutWindow, MinimisedFromOutsideItClosesAndTheMainWindowComesBack) {
  const struct {
    const char* minimised;
    GtkWindow* (*window)();
  } kCases[] = {
      {"the about window", [] { return AboutForm->Window(); }},
      {"the main window", [] { return MainForm->Window(); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.minimised);
    bool closed = false;
    ASSERT_TRUE(WhileAboutOpen([&] {
      MinimiseFromOutside(c.window());
      closed = WaitUntil([] { return !AboutVisible(); });
    }));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(WaitUntil([] { return ShownNormally(MainForm->Window()); }))
        << "main window state " << WmState(MainForm->Window());
    EXPECT_TRUE(WaitUntil([] { return gtk_window_is_active(MainForm->Window()); }));
    EXPECT_EQ(gAboutWindowDestroyed, 0);
    EXPECT_EQ(AboutWindowsAlive(), 1);

    bool shownAgain = false;
    TAboutTexts texts;
    // Let the window manager settle before the next click, as a person would.
    Pump(300);
    EXPECT_TRUE(ShownNormally(MainForm->Window())) << "hidden again";
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
    ASSERT_TRUE(WhileAboutOpen([&] {
      shownAgain = WaitUntil([] { return ShownNormally(AboutForm->Window()); }, 2000);
      texts = AboutTexts();
      PressKey("Return");
    }));
    EXPECT_TRUE(shownAgain) << "about window state " << WmState(AboutForm->Window());
    EXPECT_EQ(texts.caption, "Pri");
  }
}

TEST_F(AboutWindow, MainWindowTakesNoInputWhileItIsOpen) {
  int mainClicks = 0;
  const auto count = G_CALLBACK(+[](GtkButton*, int* clicks) { ++*clicks; });
  const gulong quit = g_signal_connect(M("QuitButton"), "clicked", count, &mainClicks);
  const gulong about = g_signal_connect(M("AboutButton"), "clicked", count, &mainClicks);
  ASSERT_TRUE(WhileAboutOpen([&] {
    // The modal grab is what keeps the input away; without it a click on About would open a
    // second modal showing inside this one, which this script could not end.
    ASSERT_EQ(gtk_grab_get_current(), GTK_WIDGET(AboutForm->Window()));
    // Both buttons lie outside the about window, where a click would reach them.
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(AboutForm->Window())), &frame);
    for (const char* id : {"QuitButton", "AboutButton"}) {
      int x = 0;
      int y = 0;
      WidgetCentre(M(id), x, y);
      const GdkRectangle point = {x, y, 1, 1};
      EXPECT_FALSE(gdk_rectangle_intersect(&frame, &point, nullptr)) << id << " is covered";
      Click(M(id));
    }
    Pump(200);
    EXPECT_EQ(mainClicks, 0);
    EXPECT_TRUE(AboutVisible());
  }));
  // The About button's own handler showed the window modally; the counter, connected after
  // it, sees that click once the showing has ended, and no other.
  EXPECT_EQ(mainClicks, 1);
  g_signal_handler_disconnect(M("QuitButton"), quit);
  g_signal_handler_disconnect(M("AboutButton"), about);
}

TEST_F(AboutWindow, LinkWithoutABrowserChangesNothing) {
  ASSERT_EQ(g_app_info_get_default_for_uri_scheme("https"), nullptr) << "a browser is set up";
  ASSERT_TRUE(WhileAboutOpen([] {
    const TAboutTexts before = AboutTexts();
    Click(A("UrlLabel"));
    Pump(300);
    EXPECT_TRUE(AboutActive());
    EXPECT_EQ(ErrorReportMessage(), "");
    EXPECT_EQ(Platform::PendingErrorReports(), 0u);
    const TAboutTexts after = AboutTexts();
    EXPECT_EQ(after.caption, before.caption);
    EXPECT_EQ(after.description, before.description);
    EXPECT_EQ(AboutWindowsAlive(), 1);
  }));
}

// A browser that reports the address it was started on once the test lets it, and reports
// "timeout" if nobody does: a link that waited for its browser would see "timeout".
class FakeBrowser {
 public:
  FakeBrowser() : dir_(kDesktop.root / "browser") {
    fs::create_directories(dir_);
    WriteFile(dir_ / "browser",
              "#!/bin/sh\n"
              "dir=$(dirname \"$0\")\n"
              ": > \"$dir/started\"\n"
              "i=0\n"
              "while [ ! -e \"$dir/release\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done\n"
              "if [ -e \"$dir/release\" ]; then printf '%s' \"$1\" > \"$dir/tmp\"; "
              "else printf timeout > \"$dir/tmp\"; fi\n"
              "mv \"$dir/tmp\" \"$dir/opened\"\n");
    fs::permissions(dir_ / "browser", fs::perms::owner_all);
    WriteFile(kDesktop.root / "config-home" / "mimeapps.list",
              "[Default Applications]\nx-scheme-handler/https=velmora-fake-browser.desktop\n"
              "x-scheme-handler/http=velmora-fake-browser.desktop\n");
    WriteFile(DesktopFile(), "[Desktop Entry]\nType=Application\nName=Fake browser\nExec=" +
                                 (dir_ / "browser").string() +
                                 " %u\nMimeType=x-scheme-handler/https;x-scheme-handler/http;\n");
  }
  ~FakeBrowser() {
    std::error_code ignored;
    fs::remove(DesktopFile(), ignored);
    fs::remove(kDesktop.root / "config-home" / "mimeapps.list", ignored);
    WaitUntil([] { return !HasDefault(); }, 5000);
    fs::remove_all(dir_, ignored);
  }

  static bool HasDefault() {
    GAppInfo* app = g_app_info_get_default_for_uri_scheme("https");
    if (app) g_object_unref(app);
    return app != nullptr;
  }
  bool Started() const { return fs::exists(dir_ / "started"); }
  void Release() const { WriteFile(dir_ / "release", ""); }
  std::string Opened() const { return ReadFile(dir_ / "opened"); }
  bool Finished() const { return fs::exists(dir_ / "opened"); }

 private:
  static fs::path DesktopFile() {
    return kDesktop.root / "data-home" / "applications" / "velmora-fake-browser.desktop";
  }
  fs::path dir_;
};

// Presses a mouse button at (x, y) and releases it at (toX, toY).
void PressAndRelease(unsigned button, int x, int y, int toX, int toY) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XTestFakeMotionEvent(display, -1, x + 1, y, CurrentTime);
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, toX, toY, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  Sync();
}

TEST_F(AboutWindow, LinkStartsTheBrowserOnTheAboutUrlWithoutWaitingForIt) {
  FakeBrowser browser;
  ASSERT_TRUE(WaitUntil(FakeBrowser::HasDefault, 5000)) << "the fake browser is not found";
  ASSERT_TRUE(WhileAboutOpen([&] {
    // Neither the right button nor a left press dragged off the link is a click.
    int x = 0;
    int y = 0;
    WidgetCentre(A("UrlLabel"), x, y);
    PressAndRelease(3, x, y, x, y);
    PressAndRelease(1, x, y, x, y + 40);
    Pump(300);
    EXPECT_FALSE(browser.Started());
    Click(A("UrlLabel"));
    // The browser has started and still waits for us: the click came back without waiting.
    EXPECT_TRUE(WaitUntil([&] { return browser.Started(); }, 5000));
    EXPECT_FALSE(browser.Finished());
    browser.Release();
    EXPECT_TRUE(WaitUntil([&] { return browser.Finished(); }, 5000));
    EXPECT_EQ(browser.Opened(), AboutUrl) << "the address, not the label's text, is opened";
    EXPECT_TRUE(AboutVisible());
    EXPECT_EQ(ErrorReportMessage(), "");
  }));
}

// The link is the Tab stop after OK (and before it again), and Enter or Space on it opens the
// address as a click does; the window stays open. Escape still closes it from there.
TEST_F(AboutWindow, LinkIsReachedWithTabAndOpenedWithEnterOrSpace) {
  for (const char* key : {"Return", "space"}) {
    SCOPED_TRACE(key);
    FakeBrowser browser;
    ASSERT_TRUE(WaitUntil(FakeBrowser::HasDefault, 5000)) << "the fake browser is not found";
    bool closed = false;
    ASSERT_TRUE(WhileAboutOpen([&] {
      PressKey("Tab");
      ASSERT_TRUE(WaitUntil([] { return gtk_widget_has_focus(A("UrlLabelBox")); }, 2000));
      PressKey(key);
      EXPECT_TRUE(WaitUntil([&] { return browser.Started(); }, 5000));
      browser.Release();
      EXPECT_TRUE(WaitUntil([&] { return browser.Finished(); }, 5000));
      EXPECT_EQ(browser.Opened(), AboutUrl);
      EXPECT_TRUE(AboutVisible());
      PressKey("Tab");
      EXPECT_TRUE(WaitUntil([] { return gtk_widget_has_focus(A("OkButton")); }, 2000));
      PressKey("Tab", "Shift_L");
      EXPECT_TRUE(WaitUntil([] { return gtk_widget_has_focus(A("UrlLabelBox")); }, 2000));
      PressKey("Escape");
      closed = WaitUntil([] { return !AboutVisible(); });
    }));
    EXPECT_TRUE(closed);
    EXPECT_EQ(ErrorReportMessage(), "");
  }
}

TEST_F(AboutWindow, ControlsSitAtTheirDesignPositions) {
  struct TPlace {
    const char* id;
    const char* parent;
    int x, y, width, height;
  };
  constexpr TPlace kPlaces[] = {
      {"GroupBox1", "AboutFormClient", 16, 8, 96, 104},
      {"GroupBox2", "AboutFormClient", 128, 8, 256, 104},
      {"GroupBox3", "AboutFormClient", 16, 120, 368, 88},
      {"OkButton", "AboutFormClient", 304, 224, 80, 32},
      {"Logo", "GroupBox1Client", 14, 8, 64, 64},
      {"Label2", "GroupBox2Client", 14, 8, 224, 26},
      {"Panel1", "GroupBox2Client", 14, 39, 224, 2},
      {"Label3", "GroupBox2Client", 14, 47, 224, 18},
      {"DescriptionLabel", "GroupBox3Client", 14, 8, 336, 18},
  };
  struct TArea {
    const char* id;
    int width, height;
  };
  constexpr TArea kClientAreas[] = {
      {"AboutFormClient", 401, 273},
      {"GroupBox1Client", 92, 86},
      {"GroupBox2Client", 252, 86},
      {"GroupBox3Client", 364, 70},
  };
  ASSERT_TRUE(WhileAboutOpen([&] {
    for (const TPlace& p : kPlaces) {
      SCOPED_TRACE(p.id);
      int x = -1;
      int y = -1;
      ASSERT_TRUE(gtk_widget_translate_coordinates(A(p.id), A(p.parent), 0, 0, &x, &y));
      GtkAllocation a;
      gtk_widget_get_allocation(A(p.id), &a);
      EXPECT_EQ(x, p.x);
      EXPECT_EQ(y, p.y);
      EXPECT_EQ(a.width, p.width);
      EXPECT_EQ(a.height, p.height);
    }
    for (const TArea& area : kClientAreas) {
      SCOPED_TRACE(area.id);
      GtkAllocation a;
      gtk_widget_get_allocation(A(area.id), &a);
      EXPECT_EQ(a.width, area.width);
      EXPECT_EQ(a.height, area.height);
    }
    // The link is as large as its text.
    int x = -1;
    int y = -1;
    ASSERT_TRUE(
        gtk_widget_translate_coordinates(A("UrlLabel"), A("AboutFormClient"), 0, 0, &x, &y));
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 232);
    GtkRequisition natural;
    gtk_widget_size_request(A("UrlLabel"), &natural);
    GtkAllocation a;
    gtk_widget_get_allocation(A("UrlLabel"), &a);
    EXPECT_EQ(a.width, natural.width);
    EXPECT_EQ(a.height, natural.height);
  }));
}

TEST_F(AboutWindow, WindowIsFixedSizeCentredWithCloseOnly) {
  ASSERT_TRUE(WhileAboutOpen([] {
    GtkWindow* window = AboutForm->Window();
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    int width = 0;
    int height = 0;
    gdk_drawable_get_size(gdkWindow, &width, &height);
    EXPECT_EQ(width, 401);
    EXPECT_EQ(height, 273);
    XSizeHints hints = {};
    long supplied = 0;
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    ASSERT_TRUE(XGetWMNormalHints(display, GDK_WINDOW_XID(gdkWindow), &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, 401);
    EXPECT_EQ(hints.max_width, 401);
    EXPECT_EQ(hints.min_height, 273);
    EXPECT_EQ(hints.max_height, 273);

    // Motif hints: flags (functions, decorations), functions move and close, decorations
    // border, title and window menu.
    const std::vector<unsigned long> motif =
        WindowProperty(window, "_MOTIF_WM_HINTS", XInternAtom(display, "_MOTIF_WM_HINTS", False));
    ASSERT_GE(motif.size(), 3u);
    EXPECT_EQ(motif[1], 0x04u | 0x20u);
    EXPECT_EQ(motif[2], 0x02u | 0x08u | 0x10u);
    const std::vector<unsigned long> actions =
        WindowProperty(window, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM);
    auto allowed = [&](const char* action) {
      const Atom atom = XInternAtom(display, action, False);
      for (unsigned long a : actions) {
        if (a == atom) return true;
      }
      return false;
    };
    EXPECT_TRUE(allowed("_NET_WM_ACTION_CLOSE"));
    EXPECT_FALSE(allowed("_NET_WM_ACTION_MAXIMIZE_HORZ"));
    EXPECT_FALSE(allowed("_NET_WM_ACTION_MAXIMIZE_VERT"));
    EXPECT_FALSE(allowed("_NET_WM_ACTION_RESIZE"));

    // Centred on the screen, allowing for the title bar above the client area.
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
    EXPECT_NEAR(x + width / 2.0, gdk_screen_get_width(screen) / 2.0, 1.0);
    EXPECT_NEAR(y + height / 2.0, gdk_screen_get_height(screen) / 2.0, y - frame.y + 1.0);
  }));
}

TEST_F(AboutWindow, ControlsLookAsDesigned) {
  ASSERT_TRUE(WhileAboutOpen([] {
    gdk_window_process_all_updates();
    Pump(100);

    // The name in a bold face 22 px high.
    PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(A("Label2")));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    ASSERT_NE(line->runs, nullptr);
    const auto* run = static_cast<const PangoGlyphItem*>(line->runs->data);
    PangoFontDescription* font = pango_font_describe_with_absolute_size(run->item->analysis.font);
    EXPECT_EQ(pango_font_description_get_size(font), 22 * PANGO_SCALE);
    EXPECT_GE(pango_font_description_get_weight(font), PANGO_WEIGHT_BOLD);
    pango_font_description_free(font);

    // The rule is drawn in the window's text colour, all of it.
    const GdkColor text =
        gtk_widget_get_style(GTK_WIDGET(AboutForm->Window()))->fg[GTK_STATE_NORMAL];
    GdkPixbuf* rule = ScreenPixels(A("Panel1"));
    ASSERT_NE(rule, nullptr);
    int ruleOff = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(rule); ++y) {
      for (int x = 0; x < gdk_pixbuf_get_width(rule); ++x) {
        const guchar* p = gdk_pixbuf_get_pixels(rule) + y * gdk_pixbuf_get_rowstride(rule) +
                          x * gdk_pixbuf_get_n_channels(rule);
        ruleOff += p[0] != text.red >> 8 || p[1] != text.green >> 8 || p[2] != text.blue >> 8;
      }
    }
    EXPECT_EQ(ruleOff, 0);
    g_object_unref(rule);

    // The link is blue and underlined: some row of its pixels is blue from end to end (the
    // underline may be smoothed over two rows, so blue means clearly bluer than red and green).
    GdkPixbuf* link = ScreenPixels(A("UrlLabel"));
    ASSERT_NE(link, nullptr);
    int fullBlueRows = 0;
    for (int y = 0; y < gdk_pixbuf_get_height(link); ++y) {
      int blue = 0;
      for (int x = 0; x < gdk_pixbuf_get_width(link); ++x) {
        const guchar* p = gdk_pixbuf_get_pixels(link) + y * gdk_pixbuf_get_rowstride(link) +
                          x * gdk_pixbuf_get_n_channels(link);
        blue += p[2] > p[0] + 96 && p[2] > p[1] + 96;
      }
      fullBlueRows += blue >= gdk_pixbuf_get_width(link) - 2;
    }
    EXPECT_GE(fullBlueRows, 1);
    g_object_unref(link);

    // A pointing hand over the link.
    GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(A("UrlLabelBox")));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(gdk_cursor_get_cursor_type(cursor), GDK_HAND2);

    // The pictures are the program's own.
    EXPECT_EQ(gtk_image_get_storage_type(GTK_IMAGE(A("Logo"))), GTK_IMAGE_PIXBUF);
    GdkPixbuf* logo = gtk_image_get_pixbuf(GTK_IMAGE(A("Logo")));
    EXPECT_EQ(gdk_pixbuf_get_pixels(logo), Images::kLogoImage.rgba);
    EXPECT_EQ(gdk_pixbuf_get_width(logo), 64);
    EXPECT_EQ(gdk_pixbuf_get_height(logo), 64);
    GtkWidget* check = gtk_button_get_image(GTK_BUTTON(A("OkButton")));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_pixels(gtk_image_get_pixbuf(GTK_IMAGE(check))),
              Images::kOkButtonImage.rgba);

    // The check mark left of the caption, 8 px apart, when the desktop shows button images.
    gboolean imagesShown = FALSE;
    g_object_get(gtk_widget_get_settings(A("OkButton")), "gtk-button-images", &imagesShown,
                 nullptr);
    EXPECT_EQ(gtk_widget_get_mapped(check), imagesShown);
    if (imagesShown) {
      GtkWidget* caption = nullptr;
      GtkWidget* box = gtk_widget_get_parent(check);
      GList* children = gtk_container_get_children(GTK_CONTAINER(box));
      for (GList* c = children; c; c = c->next) {
        if (GTK_IS_LABEL(c->data)) caption = GTK_WIDGET(c->data);
      }
      g_list_free(children);
      ASSERT_NE(caption, nullptr);
      EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(caption)), "OK");
      GtkAllocation image;
      GtkAllocation label;
      gtk_widget_get_allocation(check, &image);
      gtk_widget_get_allocation(caption, &label);
      GtkRequisition imageSize;
      gtk_widget_size_request(check, &imageSize);
      EXPECT_EQ(imageSize.width, 24);
      EXPECT_EQ(imageSize.height, 24);
      EXPECT_EQ(label.x - (image.x + image.width), 8);
    }
  }));
}

}  // namespace
