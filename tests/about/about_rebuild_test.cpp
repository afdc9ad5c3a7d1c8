// SPDX-License-Identifier: MIT
// The about window destroyed by another X client and read anew, round after round: each rebuild
// must leave nothing behind that outlives the window it replaces. Memory is read every 100
// rounds and printed; the check allows for noise, not for steady growth.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "tests/gui_driver.h"

// Last: Xlib's macros (None, Bool) clash with names in GoogleTest's headers.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

namespace {

using namespace GuiDriver;

// GDK warns of every window another client destroys ("unexpectedly destroyed"): that warning is
// what this test causes; any other still fails it.
void FailOnOtherWarnings(const gchar* domain, GLogLevelFlags level, const gchar* message,
                         gpointer) {
  const std::string text = message ? message : "";
  if (text.find("unexpectedly destroyed") != std::string::npos) return;
  ADD_FAILURE() << (domain ? domain : "") << " " << level << ": " << text;
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_FLAG_FATAL));
    g_log_set_default_handler(FailOnOtherWarnings, nullptr);
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    MainForm->Show();
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new Environment);

struct TMemory {
  long heapKiB = 0;  // allocated and in use, as the C library's allocator counts it
  long rssKiB = 0;
};

TMemory ReadMemory() {
  TMemory memory;
  const struct mallinfo2 info = mallinfo2();
  memory.heapKiB = static_cast<long>((info.uordblks + info.hblkhd) / 1024);
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  memory.rssKiB = resident * (sysconf(_SC_PAGESIZE) / 1024);
  return memory;
}

// Shows the about window modally, destroys it from a second connection to the X server (as
// xdotool windowclose does) once it is mapped, and returns when the showing has ended. Returns
// the window's size while it was shown, or 0 x 0 when it never was.
struct TShowing {
  Display* other = nullptr;
  bool destroyed = false;
  int width = 0;
  int height = 0;
};

TShowing ShowAndDestroy(Display* other) {
  TShowing showing;
  showing.other = other;
  const guint source = g_timeout_add(
      5,
      [](gpointer data) -> gboolean {
        auto* s = static_cast<TShowing*>(data);
        GtkWindow* window = AboutForm->Window();
        if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window))) return TRUE;
        GtkAllocation area;
        gtk_widget_get_allocation(GTK_WIDGET(window), &area);
        s->width = area.width;
        s->height = area.height;
        XDestroyWindow(s->other, GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window))));
        XSync(s->other, False);
        s->destroyed = true;
        return FALSE;
      },
      &showing);
  // A showing that outlives its window would hang the test: it is ended from outside.
  const guint watchdog = g_timeout_add(
      10000,
      [](gpointer) -> gboolean {
        AboutForm->EndModal();
        return FALSE;
      },
      nullptr);
  AboutForm->ShowModal();
  if (!showing.destroyed) g_source_remove(source);
  g_source_remove(watchdog);
  return showing;
}

TEST(AboutRebuild, FourHundredRebuildsLeaveMemoryFlat) {
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  constexpr int kRounds = 400;
  constexpr int kEvery = 100;
  std::vector<TMemory> readings;
  TShowing first;
  for (int round = 1; round <= kRounds; ++round) {
    const TShowing showing = ShowAndDestroy(other);
    ASSERT_TRUE(showing.destroyed) << "round " << round << ": the about window never showed";
    ASSERT_TRUE(WaitUntil([] { return AboutForm->Window() == nullptr; }, 5000))
        << "round " << round << ": the destruction was not noticed";
    if (round == 1) first = showing;
    EXPECT_EQ(showing.width, first.width) << "round " << round;
    EXPECT_EQ(showing.height, first.height) << "round " << round;
    if (round % kEvery == 0) {
      Pump(50);
      readings.push_back(ReadMemory());
      std::printf("after %d rebuilds: heap %ld KiB, RSS %ld KiB\n", round, readings.back().heapKiB,
                  readings.back().rssKiB);
      std::fflush(stdout);
    }
  }
  // Under a sanitizer the C library's allocator is not the one used, and counts nothing.
  if (readings.back().heapKiB == 0) std::printf("heap not measured: another allocator\n");
  // The first hundred rounds fill the toolkit's caches (fonts, styles, pictures); after them
  // memory stays level. Before the fix each hundred rounds added more than the last (0.9, 2.0,
  // 3.0 and 3.9 MB): allow a quarter of a megabyte over the last three hundred, for noise.
  constexpr long kNoiseKiB = 256;
  EXPECT_LE(readings.back().heapKiB - readings.front().heapKiB, kNoiseKiB)
      << "the heap grew from " << readings.front().heapKiB << " KiB after " << kEvery
      << " rebuilds to " << readings.back().heapKiB << " KiB after " << kRounds;

  // Still whole after them: its texts and its size.
  const TShowing again = ShowAndDestroy(other);
  XCloseDisplay(other);
  EXPECT_TRUE(again.destroyed);
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.height, first.height);
  EXPECT_STREQ(gtk_label_get_text(AboutForm->Label2), "Velmora.qz");
}

}  // namespace
