// SPDX-License-Identifier: MIT
// The platform layer's forms on small forms of their own: controls read by kind, the error
// report's guard, forms whose windows are destroyed, the pages behind the one in front, fitted
// with it at the first showing, and a shown window fitted again from its design.
#include "platform/form.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/error_report.h"
#include "tests/gui_driver.h"

// Last: X11 defines macros (None, Bool) that clash with the test framework.
#include <gdk/gdkx.h>

extern "C" GResource* form_test_get_resource();

namespace {

const Platform::TFormRegistration kRegistration("TProbeForm", form_test_get_resource,
                                                "/velmora/tests/form_test.ui");

class TProbeForm : public Platform::TForm {
 public:
  TProbeForm() : TForm("TProbeForm", "ProbeForm", nullptr, 0) {}
};

class FormControls : public testing::Test {
 protected:
  void SetUp() override { form.Create(); }
  GtkWidget* W(const char* id) const { return GTK_WIDGET(form.Find(id)); }
  TProbeForm form;
};

TEST_F(FormControls, ControlsAreReadAsTheirOwnKindOrOneItDerivesFrom) {
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkLabel>("CaptionLabel")), W("CaptionLabel"));
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkEntry>("NameEdit")), W("NameEdit"));
  // A check box is a toggle button, and every control a widget.
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkToggleButton>("ExactCheckBox")), W("ExactCheckBox"));
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkCheckButton>("ExactCheckBox")), W("ExactCheckBox"));
  EXPECT_EQ(form.Get<GtkWidget>("NameEdit"), W("NameEdit"));
  EXPECT_EQ(form.Get<GtkWindow>("ProbeForm"), form.Window());
}

using FormControlsDeathTest = FormControls;

// A description whose control changed kind without its code must stop the program at load,
// naming the control, instead of letting the code use one kind of widget as another.
TEST_F(FormControlsDeathTest, AControlOfAnotherKindStopsTheProgramNamingIt) {
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  struct TCase {
    const char* what;
    std::function<void()> read;
    const char* message;
  };
  const std::vector<TCase> cases = {
      {"entry read as a label", [this] { form.Get<GtkLabel>("NameEdit"); },
       "TProbeForm: control NameEdit is a GtkEntry, not a GtkLabel"},
      {"label read as an entry", [this] { form.Get<GtkEntry>("CaptionLabel"); },
       "TProbeForm: control CaptionLabel is a GtkLabel, not a GtkEntry"},
      {"check box read as a radio button", [this] { form.Get<GtkRadioButton>("ExactCheckBox"); },
       "TProbeForm: control ExactCheckBox is a GtkCheckButton, not a GtkRadioButton"},
      {"missing control", [this] { form.Get<GtkLabel>("NoSuchLabel"); },
       "TProbeForm has no object NoSuchLabel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.read(), c.message);
  }
}

std::vector<std::string> shownReports;
int reportCalls = 0;

// The report box itself fails once (as an allocation could); the next report is shown.
Platform::TReportAnswer FailOnceThenRecord(const std::string&, const std::string& text) {
  if (++reportCalls == 1) throw std::runtime_error("The report box could not be made");
  shownReports.push_back(text);
  return Platform::TReportAnswer::kOk;
}

// The report is shown from the main loop, whose C code no exception may cross: a failure while
// showing one is caught and reported in turn, and reports keep being shown.
TEST(ErrorReportGuard, AFailureWhileShowingAReportIsReportedInTurn) {
  Platform::SetErrorReportHook(FailOnceThenRecord);
  Platform::ShowException("Division by zero");
  EXPECT_TRUE(GuiDriver::WaitUntil([] { return Platform::PendingErrorReports() == 0; }));
  ASSERT_EQ(shownReports.size(), 1u);
  EXPECT_EQ(shownReports[0].rfind("The report box could not be made.", 0), 0u) << shownReports[0];

  Platform::ShowException("Second error");
  EXPECT_TRUE(GuiDriver::WaitUntil([] { return Platform::PendingErrorReports() == 0; }));
  ASSERT_EQ(shownReports.size(), 2u);
  EXPECT_EQ(shownReports[1].rfind("Second error.", 0), 0u) << shownReports[1];
  Platform::SetErrorReportHook(nullptr);
}

// ---- Windows destroyed by other means than the program's own end ----

// Two forms made as the program makes its windows: the first is the main form.
TProbeForm* gMainProbe = nullptr;
TProbeForm* gDialogProbe = nullptr;

void CreateProbeForms() {
  if (gMainProbe) return;
  Platform::Application.CreateForm(gMainProbe);
  Platform::Application.CreateForm(gDialogProbe);
}

bool IsShown(TProbeForm* form) {
  return form->Window() && gtk_widget_get_visible(GTK_WIDGET(form->Window()));
}

// Calls step from the main loop once condition holds; a step that returns stays in place until
// then (a modal showing inside it).
struct TStep {
  std::function<bool()> condition;
  std::function<void()> step;
  bool done = false;
};
void Schedule(TStep& s) {
  g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* st = static_cast<TStep*>(data);
        if (!st->condition()) return TRUE;
        st->done = true;
        st->step();
        return FALSE;
      },
      &s);
}

// What the dialog form showed while it was open.
struct TShown {
  std::string caption;
  int width = 0;
  int height = 0;
  bool modal = false;
  bool transientForMain = false;
};
TShown ReadShown(TProbeForm* form) {
  TShown shown;
  GtkWindow* window = form->Window();
  shown.caption = gtk_label_get_text(form->Get<GtkLabel>("CaptionLabel"));
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(window), &area);
  shown.width = area.width;
  shown.height = area.height;
  shown.modal = gtk_window_get_modal(window);
  shown.transientForMain = gtk_window_get_transient_for(window) == gMainProbe->Window();
  return shown;
}

// GTK warnings are fatal in this binary: a handler disconnected after GTK dropped it with the
// window would end the test here.
TEST(FormDestroyed, AModalFormDestroyedEndsItsShowingAndComesBackWholeWhenAskedAgain) {
  CreateProbeForms();
  ASSERT_TRUE(GuiDriver::ShowAndFocus(gMainProbe->Window()));

  TShown before;
  TStep destroy{[] { return IsShown(gDialogProbe); },
                [&] {
                  before = ReadShown(gDialogProbe);
                  gtk_widget_destroy(GTK_WIDGET(gDialogProbe->Window()));
                }};
  bool watchdogFired = false;
  TStep watchdog{[] { return true; },
                 [&] {
                   watchdogFired = true;
                   gDialogProbe->EndModal();
                 }};
  Schedule(destroy);
  const guint dog = g_timeout_add(
      10000,
      [](gpointer s) -> gboolean {
        static_cast<TStep*>(s)->step();
        return FALSE;
      },
      &watchdog);
  gDialogProbe->ShowModal();
  if (!watchdogFired) g_source_remove(dog);
  ASSERT_TRUE(destroy.done);
  EXPECT_FALSE(watchdogFired) << "the showing outlived its window";
  EXPECT_EQ(gDialogProbe->Window(), nullptr);
  EXPECT_EQ(gtk_grab_get_current(), nullptr) << "the main form would take no input";
  EXPECT_TRUE(gtk_widget_get_sensitive(GTK_WIDGET(gMainProbe->Window())));

  // Asked for again, twice: read anew, with its controls, size and modal state.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    TShown again;
    TStep close{[] { return IsShown(gDialogProbe); },
                [&] {
                  again = ReadShown(gDialogProbe);
                  gDialogProbe->Close();
                }};
    Schedule(close);
    gDialogProbe->ShowModal();
    ASSERT_TRUE(close.done);
    EXPECT_EQ(again.caption, "Nom");
    EXPECT_EQ(again.width, before.width);
    EXPECT_EQ(again.height, before.height);
    EXPECT_GT(again.width, 1);
    EXPECT_TRUE(again.modal);
    EXPECT_TRUE(again.transientForMain);
    EXPECT_FALSE(IsShown(gDialogProbe));
    EXPECT_EQ(gtk_grab_get_current(), nullptr);
  }
}

TEST(FormDestroyed, ADestroyedMainFormEndsTheEventLoopEvenFromInsideAModalShowing) {
  CreateProbeForms();
  bool modalReturned = false;
  TStep destroyMain{[] { return IsShown(gDialogProbe); },
                    [] { gtk_widget_destroy(GTK_WIDGET(gMainProbe->Window())); }};
  TStep openDialog{[] { return IsShown(gMainProbe); },
                   [&] {
                     Schedule(destroyMain);
                     gDialogProbe->ShowModal();
                     modalReturned = true;
                   }};
  bool watchdogFired = false;
  Schedule(openDialog);
  const guint dog = g_timeout_add(
      10000,
      [](gpointer fired) -> gboolean {
        *static_cast<bool*>(fired) = true;
        gDialogProbe->EndModal();
        gtk_main_quit();
        return FALSE;
      },
      &watchdogFired);
  const int status = Platform::Application.Run();
  if (!watchdogFired) g_source_remove(dog);
  EXPECT_FALSE(watchdogFired) << "the event loop outlived the main window";
  EXPECT_TRUE(destroyMain.done);
  EXPECT_TRUE(modalReturned);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(gMainProbe->Window(), nullptr);
  EXPECT_EQ(Platform::Application.MainFormWindow(), nullptr);
}

// A window whose hidden page needs more room than its shown one: every page is fitted when the
// window is first shown, before it is mapped, whichever page is in front.
const Platform::TFormRegistration kFitRegistration("TFitProbeForm", form_test_get_resource,
                                                   "/velmora/tests/fit_probe.ui");

class TFitProbeForm : public Platform::TForm {
 public:
  TFitProbeForm() : TForm("TFitProbeForm", "FitProbeForm", nullptr, 0) {}
  GtkWidget* W(const char* id) const { return GTK_WIDGET(Find(id)); }
  GtkNotebook* Pages() const { return GTK_NOTEBOOK(Find("Pages")); }
};

int NaturalWidth(GtkWidget* label) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), nullptr, &logical);
  return logical.width;
}

struct TFitted {
  int windowWidth = 0;
  int windowHeight = 0;
  int labelWidth = 0;  // the long caption's box
};

TFitted ReadFitted(const TFitProbeForm& form) {
  TFitted fitted;
  GtkRequisition window{};
  gtk_widget_size_request(GTK_WIDGET(form.Window()), &window);
  fitted.windowWidth = window.width;
  fitted.windowHeight = window.height;
  GtkAllocation label;
  gtk_widget_get_allocation(form.W("LongLabel"), &label);
  fitted.labelWidth = label.width;
  return fitted;
}

// Shows the form with the given page in front and lets it settle: mapped, first idle past.
TFitted ShowSettled(TFitProbeForm& form, int page) {
  form.Create();
  gtk_notebook_set_current_page(form.Pages(), page);
  form.Show();
  EXPECT_TRUE(
      GuiDriver::WaitUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(form.Window())); }));
  GuiDriver::Pump(100);
  return ReadFitted(form);
}

TEST(FitPages, AHiddenPageIsFittedAsIfItHadBeenShownFirst) {
  TFitted fitted[2];
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE(page);
    TFitProbeForm form;
    fitted[page] = ShowSettled(form, page);
    GtkWidget* label = form.W("LongLabel");
    EXPECT_TRUE(gtk_widget_get_visible(label));
    EXPECT_GE(fitted[page].labelWidth, NaturalWidth(label)) << "the caption is cut";
    EXPECT_GT(fitted[page].windowWidth, 200 + 2 * 8) << "the window did not grow with its page";

    // Still centred, where a window fitted whole would have been placed.
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(form.Window()));
    ASSERT_TRUE(GuiDriver::WaitUntil([&] {
      gint width = 0;
      gdk_drawable_get_size(gdkWindow, &width, nullptr);
      return width == fitted[page].windowWidth;
    }));
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdkWindow, &frame);
    GdkScreen* screen = gdk_screen_get_default();
    EXPECT_NEAR(frame.x + frame.width / 2.0, gdk_screen_get_width(screen) / 2.0, 2.0);
  }
  EXPECT_EQ(fitted[0].windowWidth, fitted[1].windowWidth);
  EXPECT_EQ(fitted[0].windowHeight, fitted[1].windowHeight);
  EXPECT_EQ(fitted[0].labelWidth, fitted[1].labelWidth);
}

TEST(FitPages, APageSwitchedToBeforeTheFirstIdleIsCompleteWhenItShows) {
  TFitProbeForm reference;
  const TFitted settled = ShowSettled(reference, 0);

  TFitProbeForm form;
  form.Create();
  form.Show();
  // No event handled yet: the switch itself must bring the page in whole.
  struct TSeen {
    TFitProbeForm* form;
    TFitted fitted;
    bool visible = false;
  } seen{&form, {}};
  const gulong handler = g_signal_connect_after(
      form.Pages(), "switch-page", G_CALLBACK(+[](GtkNotebook*, gpointer, guint, gpointer data) {
        auto* s = static_cast<TSeen*>(data);
        s->fitted = ReadFitted(*s->form);
        s->visible = gtk_widget_get_visible(s->form->W("LongLabel"));
      }),
      &seen);
  gtk_notebook_set_current_page(form.Pages(), 1);
  g_signal_handler_disconnect(form.Pages(), handler);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.fitted.labelWidth, settled.labelWidth);
  EXPECT_EQ(seen.fitted.windowWidth, settled.windowWidth);
  EXPECT_EQ(seen.fitted.windowHeight, settled.windowHeight);
}

// Shown, not yet mapped, no event handled: the page behind is fitted already, so the window
// is placed and first drawn at its final size (a window growing after the map would move off
// the centre the toolkit placed it at).
TEST(FitPages, EveryPageIsFittedBeforeTheWindowIsMapped) {
  TFitProbeForm reference;
  const TFitted settled = ShowSettled(reference, 1);

  TFitProbeForm form;
  form.Create();
  // The window's size when the toolkit places and maps it.
  struct TAtMap {
    TFitProbeForm* form;
    TFitted fitted;
  } atMap{&form, {}};
  const gulong handler =
      g_signal_connect(form.Window(), "map", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* m = static_cast<TAtMap*>(data);
                         m->fitted = ReadFitted(*m->form);
                       }),
                       &atMap);
  form.Show();
  const TFitted shown = ReadFitted(form);
  EXPECT_EQ(shown.labelWidth, settled.labelWidth) << "the hidden page was not fitted";
  EXPECT_EQ(shown.windowWidth, settled.windowWidth);
  EXPECT_EQ(shown.windowHeight, settled.windowHeight);
  ASSERT_TRUE(
      GuiDriver::WaitUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(form.Window())); }));
  EXPECT_EQ(atMap.fitted.windowWidth, settled.windowWidth);
  EXPECT_EQ(atMap.fitted.windowHeight, settled.windowHeight);
  g_signal_handler_disconnect(form.Window(), handler);
}

// Destroyed before the first idle: nothing is left to do, and nothing touches what is gone
// (the sanitizer build would catch it).
TEST(FitPages, AWindowDestroyedBeforeTheFirstIdleLeavesNothingBehind) {
  TFitProbeForm form;
  form.Create();
  form.Show();
  gtk_widget_destroy(GTK_WIDGET(form.Window()));
  GuiDriver::Pump(50);
  EXPECT_EQ(form.Window(), nullptr);
}

// ---- Fitted again while shown ----

GdkRectangle FrameOf(GtkWindow* window) {
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
  return frame;
}

// Sets the long caption's text and fits the window again, as a change of the desktop's text
// does; returns once the window has its new size on the screen.
void FitAgainWith(TFitProbeForm& form, const char* caption) {
  gtk_label_set_text(GTK_LABEL(form.W("LongLabel")), caption);
  form.FollowDesktop();
  GtkWidget* window = GTK_WIDGET(form.Window());
  EXPECT_TRUE(GuiDriver::WaitUntil([&] {
    GtkRequisition asked{};
    gtk_widget_size_request(window, &asked);
    gint width = 0;
    gdk_drawable_get_size(gtk_widget_get_window(window), &width, nullptr);
    return width == asked.width;
  }));
  GuiDriver::Pump(200);
}

TEST(FitAgain, StartsFromTheDesignAndKeepsTheWindowWhereItWas) {
  TFitProbeForm form;
  const TFitted grown = ShowSettled(form, 1);
  GtkWindow* window = form.Window();
  const int screenWidth = gdk_screen_get_width(gdk_screen_get_default());

  // From the design, not from the last fitting: with a short caption the window is as
  // designed again (nothing ever shrinks within one fitting), and still centred.
  FitAgainWith(form, "Deux");
  const TFitted designed = ReadFitted(form);
  EXPECT_EQ(designed.labelWidth, 40);
  EXPECT_EQ(designed.windowWidth, 200);
  EXPECT_LT(designed.windowWidth, grown.windowWidth);
  GdkRectangle frame = FrameOf(window);
  EXPECT_NEAR(frame.x + frame.width / 2.0, screenWidth / 2.0, 2.0);

  // Moved by the user, it stays where it was put while it fits there.
  gtk_window_move(window, 50, 60);
  ASSERT_TRUE(GuiDriver::WaitUntil([&] { return FrameOf(window).x == 50; }));
  FitAgainWith(form, "Une légende bien plus longue que sa boîte, et que la fenêtre");
  frame = FrameOf(window);
  EXPECT_EQ(frame.x, 50);
  EXPECT_EQ(frame.y, 60);
  EXPECT_EQ(ReadFitted(form).windowWidth, grown.windowWidth);

  // Put near the screen's right edge, where it no longer fits once it grows: it comes back
  // onto the screen, no further than it must.
  FitAgainWith(form, "Deux");
  const int nearEdge = screenWidth - FrameOf(window).width - 10;
  gtk_window_move(window, nearEdge, 60);
  ASSERT_TRUE(GuiDriver::WaitUntil([&] { return FrameOf(window).x == nearEdge; }));
  FitAgainWith(form, "Une légende bien plus longue que sa boîte, et que la fenêtre");
  frame = FrameOf(window);
  EXPECT_EQ(frame.x + frame.width, screenWidth);
  EXPECT_EQ(frame.y, 60);
}

}  // namespace
