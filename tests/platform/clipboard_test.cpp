// SPDX-License-Identifier: MIT
// Copying a window's texts: Ctrl+Shift+C from any control and the right-click menu, with real
// keys and clicks, the clipboard read back by another X client (xsel).
#include "platform/clipboard.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/gui_driver.h"

namespace {

using namespace GuiDriver;

// A window as an application would offer it: two captioned results and one that shows nothing,
// an entry to type in, and a label that is not offered.
struct TWindow {
  GtkWidget* window = nullptr;
  GtkWidget* resistor = nullptr;
  GtkWidget* current = nullptr;
  GtkWidget* empty = nullptr;
  GtkWidget* entry = nullptr;
  GtkWidget* other = nullptr;
  bool offering = true;
  std::vector<GtkWidget*> announcedOn;  // the focus at each copy
};

TWindow& Shown() {
  static TWindow w;
  return w;
}

GtkWidget* Place(GtkWidget* fixed, GtkWidget* control, int x, int y) {
  gtk_widget_set_size_request(control, 150, 24);
  gtk_fixed_put(GTK_FIXED(fixed), control, x, y);
  return control;
}

std::string Text(GtkWidget* label) {
  return gtk_label_get_text(GTK_LABEL(label));
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    TWindow& w = Shown();
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* fixed = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(w.window), fixed);
    Place(fixed, gtk_label_new("Résistance conseillée"), 10, 10);
    w.resistor = Place(fixed, gtk_label_new("560.0 Ω"), 170, 10);
    Place(fixed, gtk_label_new("Courant"), 10, 40);
    w.current = Place(fixed, gtk_label_new("18.4 mA"), 170, 40);
    Place(fixed, gtk_label_new("Tension"), 10, 70);
    w.empty = Place(fixed, gtk_label_new(""), 170, 70);
    w.entry = Place(fixed, gtk_entry_new(), 10, 100);
    w.other = Place(fixed, gtk_label_new("Ailleurs"), 170, 100);
    Platform::EnableCopying(
        GTK_WINDOW(w.window),
        {[&w] {
           std::vector<Platform::TCopyable> shown;
           if (!w.offering) return shown;
           shown.push_back({w.resistor, "Résistance conseillée", Text(w.resistor)});
           shown.push_back({w.current, "Courant", Text(w.current)});
           shown.push_back({w.empty, "Tension", Text(w.empty)});
           return shown;
         },
         "Copier", "Copier les résultats",
         [&w](GtkWidget* focus) { w.announcedOn.push_back(focus); }});
    gtk_widget_show_all(w.window);
    ASSERT_TRUE(ShowAndFocus(GTK_WINDOW(w.window)));
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new Environment);

// The window's copy menu while it is shown; nullptr otherwise.
GtkWidget* ShownMenu() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* menu = nullptr;
  for (GList* w = windows; w && !menu; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
        gtk_menu_get_attach_widget(GTK_MENU(child)) == Shown().window) {
      menu = child;
    }
  }
  g_list_free(windows);
  return menu;
}

GtkWidget* Item(GtkWidget* menu, const std::string& label) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* i = items; i && !found; i = i->next) {
    GtkWidget* text = gtk_bin_get_child(GTK_BIN(i->data));
    if (GTK_IS_LABEL(text) && label == gtk_label_get_text(GTK_LABEL(text))) {
      found = GTK_WIDGET(i->data);
    }
  }
  g_list_free(items);
  return found;
}

// Opens the menu with a right-click on the control; nullptr when none opens.
GtkWidget* RightClick(GtkWidget* control) {
  Click(control, 3);
  GtkWidget* menu = nullptr;
  WaitUntil([&] { return (menu = ShownMenu()) != nullptr; }, 1000);
  return menu;
}

class Clipboard : public testing::Test {
 protected:
  void SetUp() override {
    TWindow& w = Shown();
    ASSERT_TRUE(ShowAndFocus(GTK_WINDOW(w.window)));
    w.offering = true;
    w.announcedOn.clear();
    Platform::CopyToClipboard(w.window, "before");
  }
  void TearDown() override {
    if (ShownMenu()) PressKey("Escape");
    WaitUntil([] { return ShownMenu() == nullptr; }, 2000);
  }
};

const std::string kAll = "Résistance conseillée\t560.0 Ω\nCourant\t18.4 mA\nTension\t\n";

TEST_F(Clipboard, LinesJoinCaptionsAndTextsWithTabs) {
  EXPECT_EQ(Platform::CopyLines({}), "");
  EXPECT_EQ(Platform::CopyLines({{nullptr, "Courant", "18.4 mA"}}), "Courant\t18.4 mA\n");
  EXPECT_EQ(Platform::CopyLines({{nullptr, "a", ""}, {nullptr, "b", "½ W"}}), "a\t\nb\t½ W\n");
}

// Ctrl+Shift+C in an entry copies every line, types nothing, and is announced there; the texts
// are read when the keys are pressed.
TEST_F(Clipboard, ShortcutCopiesEveryTextFromAnyControl) {
  TWindow& w = Shown();
  Focus(w.entry);
  Type("12");
  PressKey("c", "Control_L", "Shift_L");
  EXPECT_EQ(ClipboardOfAnotherClient(), kAll);
  EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(w.entry)), std::string("12"));
  EXPECT_EQ(w.announcedOn, std::vector<GtkWidget*>{w.entry});

  gtk_label_set_text(GTK_LABEL(w.current), "9.7 mA");
  PressKey("C", "Control_L", "Shift_L");
  EXPECT_EQ(ClipboardOfAnotherClient(),
            "Résistance conseillée\t560.0 Ω\nCourant\t9.7 mA\nTension\t\n");
  gtk_label_set_text(GTK_LABEL(w.current), "18.4 mA");
  EXPECT_EQ(w.announcedOn.size(), 2u);
}

// With nothing offered the shortcut leaves the clipboard alone and says nothing.
TEST_F(Clipboard, NothingOfferedNothingCopied) {
  TWindow& w = Shown();
  w.offering = false;
  PressKey("c", "Control_L", "Shift_L");
  EXPECT_EQ(ClipboardOfAnotherClient(), "before");
  EXPECT_TRUE(w.announcedOn.empty());
  EXPECT_EQ(RightClick(w.resistor), nullptr);
}

// A right-click on a result offers it alone (its text as shown) and every result.
TEST_F(Clipboard, RightClickOffersTheResultAndAll) {
  TWindow& w = Shown();
  GtkWidget* menu = RightClick(w.current);
  ASSERT_NE(menu, nullptr) << "no menu";
  ASSERT_NE(Item(menu, "Copier"), nullptr);
  ASSERT_NE(Item(menu, "Copier les résultats"), nullptr);
  // The shortcut is shown beside the item that does the same.
  GtkWidget* shortcut = gtk_bin_get_child(GTK_BIN(Item(menu, "Copier les résultats")));
  EXPECT_GT(gtk_accel_label_get_accel_width(GTK_ACCEL_LABEL(shortcut)), 0u);
  Click(Item(menu, "Copier"));
  ASSERT_TRUE(WaitUntil([] { return ShownMenu() == nullptr; }, 2000));
  EXPECT_EQ(ClipboardOfAnotherClient(), "18.4 mA");

  menu = RightClick(w.resistor);
  ASSERT_NE(menu, nullptr) << "no menu";
  Click(Item(menu, "Copier les résultats"));
  ASSERT_TRUE(WaitUntil([] { return ShownMenu() == nullptr; }, 2000));
  EXPECT_EQ(ClipboardOfAnotherClient(), kAll);
  EXPECT_EQ(w.announcedOn.size(), 2u);
}

// A result that shows nothing has nothing to copy alone; all can still be copied.
TEST_F(Clipboard, EmptyResultOffersOnlyAll) {
  GtkWidget* menu = RightClick(Shown().empty);
  ASSERT_NE(menu, nullptr) << "no menu";
  EXPECT_FALSE(gtk_widget_is_sensitive(Item(menu, "Copier")));
  EXPECT_TRUE(gtk_widget_is_sensitive(Item(menu, "Copier les résultats")));
}

// Elsewhere a right-click opens nothing and copies nothing.
TEST_F(Clipboard, RightClickElsewhereOpensNothing) {
  EXPECT_EQ(RightClick(Shown().other), nullptr);
  EXPECT_EQ(ClipboardOfAnotherClient(), "before");
}

}  // namespace
