// SPDX-License-Identifier: MIT
// The main window used with the keyboard alone, from start-up: Tab and Shift+Tab through every
// control of every tab, Ctrl+Page Down / Up between tabs, Space on check boxes and radio
// buttons, the lists opened and picked with arrow keys, text typed into every entry. Every key
// is a real key event (XTEST); every result is read back from the widgets.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/main_window_fixture.h"

namespace {

using namespace GuiDriver;
using namespace MainWindowFixture;

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new TEnvironment);

// The design name of the control with the keyboard focus: a list's inner button counts as the
// list.
std::string Focused() {
  for (GtkWidget* w = gtk_window_get_focus(MainForm->Window()); w; w = gtk_widget_get_parent(w)) {
    if (const gchar* id = gtk_buildable_get_name(GTK_BUILDABLE(w))) return id;
  }
  return "(none)";
}

int Page() {
  return gtk_notebook_get_current_page(GTK_NOTEBOOK(W("PageControl")));
}

int Pages() {
  return gtk_notebook_get_n_pages(GTK_NOTEBOOK(W("PageControl")));
}

// The list's popup menu while it is shown; nullptr otherwise.
GtkWidget* Popup(const char* id) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* popup = nullptr;
  for (GList* w = windows; w && !popup; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
        gtk_menu_get_attach_widget(GTK_MENU(child)) == W(id)) {
      popup = child;
    }
  }
  g_list_free(windows);
  return popup;
}

// The position of the open list's highlighted item; -1 when none is.
int Highlighted(GtkWidget* popup) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(popup));
  const int position = g_list_index(items, GTK_MENU_SHELL(popup)->active_menu_item);
  g_list_free(items);
  return position;
}

class Keyboard : public TMainWindowTest {
 protected:
  // Presses Tab (or Shift+Tab) until the control has the focus; fails after a full round.
  void TabTo(const char* id, bool backwards = false) {
    for (int presses = 0; Focused() != id && presses < 12; ++presses) {
      PressKey("Tab", backwards ? "Shift_L" : nullptr);
      WaitUntil([] { return Focused() != "(none)"; }, 500);
    }
    ASSERT_EQ(Focused(), id);
  }

  void SwitchTab(const char* key, int expectedPage) {
    PressKey(key, "Control_L");
    ASSERT_TRUE(WaitUntil([&] { return Page() == expectedPage; }, 2000))
        << key << ": page " << Page() << ", not " << expectedPage;
    Pump(30);
  }

  // Replaces the focused entry's text with typed keys.
  void TypeOver(const char* id, const std::string& text) {
    ASSERT_EQ(Focused(), id);
    ASSERT_TRUE(ClearFocusedEntry(W(id))) << id;
    Type(text);
    ASSERT_EQ(EntryText(id), text);
  }

  // Opens the focused list with its key, steps to the item with arrow keys, picks it with
  // Return.
  void OpenAndPick(const char* id, const char* openKey, const char* openModifier, int index) {
    PressKey(openKey, openModifier);
    GtkWidget* popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (popup = Popup(id)) != nullptr; }, 2000)) << id;
    Pump(50);
    // A plain list opens on its chosen item, the editable one on none.
    for (int steps = 0; Highlighted(popup) != index && steps < 20; ++steps) {
      const int at = Highlighted(popup);
      PressKey(at >= 0 && at > index ? "Up" : "Down");
    }
    ASSERT_EQ(Highlighted(popup), index) << id;
    PressKey("Return");
    ASSERT_TRUE(WaitUntil([&] { return Popup(id) == nullptr; }, 2000)) << id << ": still open";
    ASSERT_EQ(Chosen(id), index) << id;
  }

  void Space(const char* id) {
    ASSERT_EQ(Focused(), id);
    PressKey("space");
  }
};

// First in the binary: the window as it starts.
TEST_F(Keyboard, EveryControlOfEveryTabIsUsedFromStartUp) {
  ASSERT_EQ(Page(), 0);
  // The first input of the page in front has the focus, not Quit: Enter at once quits nothing.
  ASSERT_TRUE(WaitUntil([] { return Focused() != "(none)"; }, 2000))
      << "no control has the focus at start-up";
  EXPECT_EQ(Focused(), "RealEdit");
  PressKey("Return");
  Pump(200);
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(MainForm->Window())));
  EXPECT_EQ(Focused(), "RealEdit");

  // Scale: type a real size, switch the direction with an arrow key, type a model size, pick
  // another scale from the opened list.
  TabTo("RealEdit");
  TypeOver("RealEdit", "8.7");
  EXPECT_EQ(EntryText("ReduceEdit"), "100.0");
  TabTo("RealRadioButton");
  PressKey("Down");
  EXPECT_TRUE(Ticked("ReduceRadioButton"));
  EXPECT_EQ(Focused(), "ReduceRadioButton");
  EXPECT_FALSE(gtk_widget_get_sensitive(W("RealEdit")));
  TabTo("ReduceEdit", true);
  TypeOver("ReduceEdit", "50");
  EXPECT_EQ(EntryText("RealEdit"), "4.350");
  TabTo("ScaleComboBox");
  OpenAndPick("ScaleComboBox", "space", nullptr, 11);  // TT, 1/120
  EXPECT_EQ(EntryText("RealEdit"), "6.000");

  // Rail code: the focus moves into the new page; an arrow key picks without opening the list,
  // and the opened list picks too.
  SwitchTab("Next", 1);
  EXPECT_EQ(Focused(), "CodeComboBox");
  PressKey("Down");
  EXPECT_EQ(Chosen("CodeComboBox"), 3);
  EXPECT_EQ(LabelText("HighUnitLabel"), "2.11 mm");
  OpenAndPick("CodeComboBox", "Down", "Alt_L", 1);
  EXPECT_EQ(LabelText("HighUnitLabel"), "3.15 mm");

  // LEDs: the supply from its opened list, the colour from its own, the supply typed, both
  // check boxes with Space.
  SwitchTab("Next", 2);
  EXPECT_EQ(Focused(), "LedColorComboBox");
  TabTo("LedVoltageComboBoxEntry");
  OpenAndPick("LedVoltageComboBox", "Down", "Alt_L", 2);
  EXPECT_EQ(EntryText("LedVoltageComboBoxEntry"), "6");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "220.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "19.5 mA");
  TabTo("LedColorComboBox", true);
  OpenAndPick("LedColorComboBox", "space", nullptr, 4);  // green, 2.3 V
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "200.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "18.5 mA");
  TabTo("LedVoltageComboBoxEntry");
  TypeOver("LedVoltageComboBoxEntry", "12");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "510.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "19.0 mA");
  TabTo("LedLPCheckBox");
  Space("LedLPCheckBox");
  EXPECT_TRUE(Ticked("LedLPCheckBox"));
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "5.1 kΩ");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "1.9 mA");
  EXPECT_EQ(LabelText("LedPowerUnitLabel"), "18.4 mW");
  EXPECT_EQ(LabelText("LedRatingUnitLabel"), "⅛ W");
  EXPECT_EQ(LabelText("LedBandsLabel"), "vert, marron, rouge, or");
  Space("LedLPCheckBox");
  EXPECT_FALSE(Ticked("LedLPCheckBox"));
  TabTo("LedNormCheckBox");
  Space("LedNormCheckBox");
  EXPECT_FALSE(Ticked("LedNormCheckBox"));
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "485.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "20.0 mA");
  EXPECT_EQ(LabelText("LedPowerUnitLabel"), "194.0 mW");
  EXPECT_EQ(LabelText("LedRatingUnitLabel"), "½ W");
  EXPECT_EQ(LabelText("LedBandsLabel"), "");

  // Regulators: an LM7805, both groups typed in without E24.
  SwitchTab("Next", 3);
  EXPECT_EQ(Focused(), "RegulComboBox");
  PressKey("Down");
  EXPECT_EQ(Chosen("RegulComboBox"), 1);
  TabTo("CurrentRegulNormCheckBox");
  Space("CurrentRegulNormCheckBox");
  EXPECT_FALSE(Ticked("CurrentRegulNormCheckBox"));
  TabTo("CurrentRegulEdit");
  TypeOver("CurrentRegulEdit", "100");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "52.6 Ω");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "100.0 mA");
  TabTo("VoltageRegulNormCheckBox");
  Space("VoltageRegulNormCheckBox");
  EXPECT_FALSE(Ticked("VoltageRegulNormCheckBox"));
  TabTo("VoltageRegulEdit");
  TypeOver("VoltageRegulEdit", "9");
  EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), "800.00 Ω");
  EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), "9.00 V");

  // Grades: a ramp by its rise, then by its grade with the arrow key, then a helix.
  SwitchTab("Next", 4);
  EXPECT_EQ(Focused(), "GradeLengthEdit");
  TypeOver("GradeLengthEdit", "300");
  TabTo("GradeRiseEdit");
  TypeOver("GradeRiseEdit", "60");
  EXPECT_EQ(EntryText("GradePercentEdit"), "2.00");
  EXPECT_EQ(LabelText("GradeRatioUnitLabel"), "1 : 50");
  TabTo("GradeRiseRadioButton");
  PressKey("Down");
  EXPECT_TRUE(Ticked("GradePercentRadioButton"));
  TabTo("GradePercentEdit", true);
  TypeOver("GradePercentEdit", "2.5");
  EXPECT_EQ(EntryText("GradeRiseEdit"), "75.0");
  EXPECT_EQ(LabelText("GradePermilleUnitLabel"), "25.0 ‰");
  TabTo("HelixRadiusEdit");
  TypeOver("HelixRadiusEdit", "40");
  TabTo("HelixRiseEdit");
  TypeOver("HelixRiseEdit", "80");
  EXPECT_EQ(LabelText("HelixGradeUnitLabel"), "3.18 %");
  EXPECT_EQ(LabelText("HelixLengthUnitLabel"), "251.3 cm");
  TabTo("GradePercentRadioButton", true);
  PressKey("Up");
  EXPECT_TRUE(Ticked("GradeRiseRadioButton"));
  EXPECT_EQ(EntryText("GradePercentEdit"), "2.50");

  // Round the tabs both ways: after the last comes the first.
  SwitchTab("Next", 0);
  SwitchTab("Prior", 4);
  SwitchTab("Prior", 3);
  SwitchTab("Prior", 2);
  SwitchTab("Prior", 1);
  SwitchTab("Prior", 0);
  // Nothing typed was lost on the way.
  EXPECT_EQ(EntryText("ReduceEdit"), "50");
  EXPECT_EQ(EntryText("VoltageRegulEdit"), "9");
  EXPECT_EQ(EntryText("HelixRiseEdit"), "80");

  // The scale tab back to typing real sizes, with the arrow key the other way.
  TabTo("ReduceRadioButton");
  PressKey("Up");
  EXPECT_TRUE(Ticked("RealRadioButton"));
  EXPECT_TRUE(gtk_widget_get_sensitive(W("RealEdit")));
}

// Tab and Shift+Tab visit the controls of the window and of the page in front in the designed
// order, and come round to the first again; every tab of the list has its order here.
TEST_F(Keyboard, TabOrderOfEveryTab) {
  const struct {
    const char* page;
    std::vector<const char*> order;  // from Quit, one Tab each
  } kOrders[] = {
      // One stop per radio group: the checked button (arrow keys move within the group); the
      // disabled model-size entry is skipped.
      {"EchelleTabSheet",
       {"QuitButton", "AboutButton", "PageControl", "RealEdit", "RealRadioButton",
        "ScaleComboBox"}},
      {"CodeTabSheet", {"QuitButton", "AboutButton", "PageControl", "CodeComboBox"}},
      // The editable list is one stop, its entry: its arrow button takes no focus. The number of
      // LEDs in series comes after the supply, its spin button one stop too.
      {"LedTabSheet",
       {"QuitButton", "AboutButton", "PageControl", "LedColorComboBox", "LedVoltageComboBoxEntry",
        "LedCountSpinEdit", "LedLPCheckBox", "LedNormCheckBox"}},
      {"RegulatorTabSheet",
       {"QuitButton", "AboutButton", "PageControl", "RegulComboBox", "CurrentRegulNormCheckBox",
        "CurrentRegulEdit", "VoltageRegulNormCheckBox", "VoltageRegulEdit"}},
      // The entries first, the disabled grade skipped, then the radio group's one stop.
      {"GradeTabSheet",
       {"QuitButton", "AboutButton", "PageControl", "GradeLengthEdit", "GradeRiseEdit",
        "GradeRiseRadioButton", "HelixRadiusEdit", "HelixRiseEdit"}},
  };
  ASSERT_TRUE(Ticked("RealRadioButton"));
  TabTo("PageControl");
  for (std::size_t page = 0; page < MainForm->Tabs().size(); ++page) {
    const char* name = MainForm->Tabs()[page]->Page();
    SCOPED_TRACE(name);
    const auto* tab = std::find_if(std::begin(kOrders), std::end(kOrders),
                                   [&](const auto& o) { return std::strcmp(o.page, name) == 0; });
    if (tab == std::end(kOrders)) {
      ADD_FAILURE() << "no tab order for " << name;
      continue;
    }
    // Ctrl+Page Down from the tabs, or from wherever the last round ended.
    if (Page() != static_cast<int>(page)) SwitchTab("Next", static_cast<int>(page));
    TabTo("QuitButton");
    std::vector<std::string> forward;
    std::vector<std::string> backward;
    for (std::size_t i = 0; i < tab->order.size(); ++i) {
      PressKey("Tab");
      forward.push_back(Focused());
    }
    for (std::size_t i = 0; i < tab->order.size(); ++i) {
      PressKey("Tab", "Shift_L");
      backward.push_back(Focused());
    }
    std::vector<std::string> expectedForward(tab->order.begin() + 1, tab->order.end());
    expectedForward.emplace_back(tab->order.front());
    std::vector<std::string> expectedBackward(tab->order.rbegin(), tab->order.rend());
    EXPECT_EQ(forward, expectedForward);
    EXPECT_EQ(backward, expectedBackward);
  }
  SwitchTab("Next", 0);
}

// The number of LEDs in series, from the keyboard: digits, the arrow keys (one LED), Page Up and
// Page Down (five), never past 1 or 20. A typed text counts once the field is left (Tab) or
// Return is pressed; left empty or out of range it comes back to the nearest count, without an
// error report (the fixture fails on any). Ctrl+Page Down and Up still switch tabs from it.
TEST_F(Keyboard, LedCountFromTheKeyboard) {
  while (Page() != 2) SwitchTab("Next", (Page() + 1) % Pages());
  TabTo("LedCountSpinEdit");
  GtkSpinButton* count = GTK_SPIN_BUTTON(W("LedCountSpinEdit"));
  ASSERT_EQ(gtk_spin_button_get_value_as_int(count), 1);
  const struct {
    const char* key;    // pressed, or
    const char* typed;  // typed over the text, then the field left with the key below
    const char* leave;
    int value;
  } kSteps[] = {
      {"Down", nullptr, nullptr, 1},  // already the least
      {"Up", nullptr, nullptr, 2},
      {"Page_Up", nullptr, nullptr, 7},
      {"Page_Up", nullptr, nullptr, 12},
      {"Page_Up", nullptr, nullptr, 17},
      {"Page_Up", nullptr, nullptr, 20},  // not 22
      {"Up", nullptr, nullptr, 20},
      {"Page_Down", nullptr, nullptr, 15},
      {"Down", nullptr, nullptr, 14},
      {nullptr, "3", "Tab", 3},
      {nullptr, "12", "Return", 12},
      {nullptr, "25", "Tab", 20},  // above the most
      {nullptr, "0", "Tab", 1},    // below the least
      {nullptr, "", "Tab", 1},     // empty
      {nullptr, "007", "Tab", 7},
      {nullptr, "4", "Return", 4},
      {"Page_Down", nullptr, nullptr, 1},  // not -1
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.key ? step.key : "\"" + std::string(step.typed) + "\" " + step.leave);
    TabTo("LedCountSpinEdit");
    if (step.key) {
      PressKey(step.key);
    } else {
      ASSERT_TRUE(ClearFocusedEntry(W("LedCountSpinEdit")));
      Type(step.typed);
      ASSERT_EQ(EntryText("LedCountSpinEdit"), step.typed);
      PressKey(step.leave);
    }
    EXPECT_TRUE(
        WaitUntil([&] { return gtk_spin_button_get_value_as_int(count) == step.value; }, 2000))
        << "the count is " << gtk_spin_button_get_value_as_int(count);
    EXPECT_EQ(EntryText("LedCountSpinEdit"), std::to_string(step.value));
  }
  // A letter or a decimal point typed into it is refused; a leading minus is taken, and the
  // negative count comes back to the least.
  TabTo("LedCountSpinEdit");
  ASSERT_TRUE(ClearFocusedEntry(W("LedCountSpinEdit")));
  Type("2a.5");
  EXPECT_EQ(EntryText("LedCountSpinEdit"), "25");
  PressKey("Home");
  Type("-");
  EXPECT_EQ(EntryText("LedCountSpinEdit"), "-25");
  PressKey("Return");
  EXPECT_TRUE(WaitUntil([&] { return gtk_spin_button_get_value_as_int(count) == 1; }, 2000));
  PressKey("Page_Up");
  PressKey("Page_Up");
  PressKey("Page_Up");
  PressKey("Page_Up");
  EXPECT_TRUE(WaitUntil([&] { return gtk_spin_button_get_value_as_int(count) == 20; }, 2000));
  // Ctrl+Page Down and Up switch tabs, not the count to its ends.
  SwitchTab("Next", 3);
  SwitchTab("Prior", 2);
  EXPECT_EQ(Focused(), "LedCountSpinEdit");
  EXPECT_EQ(gtk_spin_button_get_value_as_int(count), 20);
  gtk_spin_button_set_value(count, 1);
}

// Ctrl+Page Down / Up also switch tabs with the focus on Quit or About, outside the pages, and
// the focus stays where it is.
TEST_F(Keyboard, TabsSwitchFromTheButtonsToo) {
  for (const char* button : {"QuitButton", "AboutButton"}) {
    SCOPED_TRACE(button);
    TabTo(button);
    const int first = Page();
    SwitchTab("Next", (first + 1) % Pages());
    EXPECT_EQ(Focused(), button);
    SwitchTab("Prior", first);
    SwitchTab("Prior", (first + Pages() - 1) % Pages());
    EXPECT_EQ(Focused(), button);
    SwitchTab("Next", first);
  }
}

// The About button pressed with Space opens the about window; Escape closes it, and the focus
// is back on the button.
TEST_F(Keyboard, AboutWindowOpensAndClosesWithKeys) {
  TabTo("AboutButton");
  // The about window runs its own modal loop: the keys that close it are sent from inside it.
  ASSERT_TRUE(WhileShown(
      ShownAbout, [] { PressKey("space"); }, [] { PressKey("Escape"); }))
      << "the about window did not open and close";
  EXPECT_TRUE(WaitUntil([] { return gtk_window_is_active(MainForm->Window()); }));
  EXPECT_EQ(Focused(), "AboutButton");
}

}  // namespace
