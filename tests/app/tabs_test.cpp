// SPDX-License-Identifier: MIT
// The Rail code, LEDs and Regulators tabs of the real main window, driven by real key and
// mouse events under a private X server.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_report.h"
#include "tests/app/main_window_fixture.h"

namespace {

using namespace GuiDriver;
using namespace MainWindowFixture;

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new TEnvironment);

constexpr const char* kLedSupply = "LedVoltageComboBoxEntry";
constexpr std::initializer_list<const char*> kResultLabels = {"HighUnitLabel",
                                                              "LedResistorUnitLabel",
                                                              "LedCurrentUnitLabel",
                                                              "LedPowerUnitLabel",
                                                              "LedRatingUnitLabel",
                                                              "LedBandsLabel",
                                                              "VoltageRegulResistorUnitLabel",
                                                              "VoltageRegulUnitLabel2",
                                                              "CurrentRegulResistorUnitLabel",
                                                              "CurrentRegulUnitLabel2"};
constexpr std::initializer_list<const char*> kLedLabels = {
    "LedResistorUnitLabel", "LedCurrentUnitLabel", "LedPowerUnitLabel", "LedRatingUnitLabel",
    "LedBandsLabel"};
constexpr std::initializer_list<const char*> kRegulatorLabels = {
    "VoltageRegulResistorUnitLabel", "VoltageRegulUnitLabel2", "CurrentRegulResistorUnitLabel",
    "CurrentRegulUnitLabel2"};

std::string ReportFor(const std::string& text) {
  return "\"" + text +
         "\" is an invalid float.\n\nPress OK to ignore and risk data corruption.\nPress Cancel to "
         "kill the program.";
}

// Every text written into some labels while it lives, to show that one user action that runs
// a handler several times never shows a passing wrong text.
class TLabelWrites {
 public:
  explicit TLabelWrites(std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
      writes_[id];
      handlers_.emplace_back(
          W(id), g_signal_connect(W(id), "notify::label", G_CALLBACK(Record), &writes_[id]));
    }
  }
  ~TLabelWrites() {
    for (const auto& [widget, handler] : handlers_) g_signal_handler_disconnect(widget, handler);
  }
  TLabelWrites(const TLabelWrites&) = delete;
  TLabelWrites& operator=(const TLabelWrites&) = delete;

  // Every text written since construction equals the label's text now.
  void ExpectOnlyFinalTexts() const {
    for (const auto& [id, texts] : writes_) {
      for (const std::string& text : texts) {
        EXPECT_EQ(text, LabelText(id.c_str())) << id << " showed a passing text";
      }
    }
  }

 private:
  static void Record(GtkLabel* label, GParamSpec*, gpointer texts) {
    static_cast<std::vector<std::string>*>(texts)->push_back(gtk_label_get_text(label));
  }
  std::map<std::string, std::vector<std::string>> writes_;
  std::vector<std::pair<GtkWidget*, gulong>> handlers_;
};

// The colours LedBandsImage shows, read from its picture at the middle of each band across the
// resistor's axis, in words; "" when the picture is blank (every pixel transparent).
std::string ShownBandColours() {
  GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(W("LedBandsImage")));
  if (!picture) return "no picture";
  const int width = gdk_pixbuf_get_width(picture);
  const int height = gdk_pixbuf_get_height(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  const guchar* pixels = gdk_pixbuf_get_pixels(picture);
  bool blank = true;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) blank = blank && pixels[y * stride + x * 4 + 3] == 0;
  }
  if (blank) return "";
  const struct {
    const char* name;
    guchar r, g, b;
  } kColours[] = {
      {"argent", 0xC0, 0xC0, 0xC0}, {"or", 0xB8, 0x86, 0x0B},    {"noir", 0x00, 0x00, 0x00},
      {"marron", 0x7B, 0x3F, 0x00}, {"rouge", 0xE0, 0x00, 0x00}, {"orange", 0xFF, 0x80, 0x00},
      {"jaune", 0xFF, 0xE0, 0x00},  {"vert", 0x00, 0xA0, 0x30},  {"bleu", 0x00, 0x50, 0xDC},
      {"violet", 0x8A, 0x2B, 0xE2}, {"gris", 0x80, 0x80, 0x80},  {"blanc", 0xFF, 0xFF, 0xFF},
  };
  std::string words;
  for (double band : {0.31, 0.40, 0.49, 0.68}) {
    const guchar* p = pixels + (height / 2) * stride + static_cast<int>(band * width) * 4;
    std::string name = "?";
    for (const auto& c : kColours) {
      if (p[0] == c.r && p[1] == c.g && p[2] == c.b && p[3] == 255) name = c.name;
    }
    words += (words.empty() ? "" : ", ") + name;
  }
  return words;
}

// The button that opens a drop-down list: its internal toggle button.
void FindToggle(GtkWidget* widget, gpointer found) {
  auto** result = static_cast<GtkWidget**>(found);
  if (*result) return;
  if (GTK_IS_TOGGLE_BUTTON(widget)) {
    *result = widget;
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), FindToggle, found);
  }
}

// The list's popup menu while it is shown; nullptr otherwise.
GtkWidget* ShownPopupOf(GtkWidget* combo) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
        gtk_menu_get_attach_widget(GTK_MENU(child)) == combo) {
      found = child;
    }
  }
  g_list_free(windows);
  return found;
}

class Tabs : public TMainWindowTest {
 protected:
  void TearDown() override {
    TMainWindowTest::TearDown();
    for (const char* id : kResultLabels) {
      std::string text = LabelText(id);
      std::transform(text.begin(), text.end(), text.begin(), ::tolower);
      EXPECT_EQ(text.find("inf"), std::string::npos) << id << ": " << text;
      EXPECT_EQ(text.find("nan"), std::string::npos) << id << ": " << text;
      EXPECT_EQ(text.find('%'), std::string::npos) << id << ": " << text;
    }
  }

  void ShowPageOf(GtkWidget* widget) {
    GtkWidget* page = widget;
    while (gtk_widget_get_parent(page) != W("PageControl")) page = gtk_widget_get_parent(page);
    GtkNotebook* notebook = GTK_NOTEBOOK(W("PageControl"));
    const int number = gtk_notebook_page_num(notebook, page);
    gtk_notebook_set_current_page(notebook, number);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(widget); }, 2000))
        << gtk_widget_get_name(widget) << " not shown";
    Pump(20);
  }

  // Clears the entry and types text into it with real key presses.
  void TypeInto(const char* id, const std::string& text) {
    GtkWidget* entry = W(id);
    ShowPageOf(entry);
    Click(entry);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(entry); }, 2000)) << id;
    ASSERT_TRUE(ClearFocusedEntry(entry)) << id;
    Type(text);
    ASSERT_EQ(EntryText(id), text);
  }

  // Clears the entry and pastes text into it with Ctrl+V.
  void PasteInto(const char* id, const std::string& text) {
    TypeInto(id, "");
    Paste(text);
  }

  // Ticks or unticks a check box with a real click when it is not as wanted.
  void SetTicked(const char* id, bool ticked) {
    ShowPageOf(W(id));
    if (Ticked(id) == ticked) return;
    Click(W(id));
    ASSERT_TRUE(WaitUntil([&] { return Ticked(id) == ticked; }, 2000)) << id;
  }

  // The number of LEDs in series typed into its spin button, taken as the field is left.
  void SetCount(int count) {
    TypeInto("LedCountSpinEdit", std::to_string(count));
    PressKey("Tab");
    ASSERT_TRUE(WaitUntil([&] { return Count() == count; }, 2000)) << "count " << Count();
  }

  int Count() { return gtk_spin_button_get_value_as_int(GTK_SPIN_BUTTON(W("LedCountSpinEdit"))); }

  // A real keyboard pick: the list gets the focus, then arrow keys step to the item.
  void PickWithKeys(const char* id, int index) {
    GtkWidget* combo = W(id);
    ShowPageOf(combo);
    gtk_widget_grab_focus(combo);
    ASSERT_TRUE(WaitUntil(
        [&] {
          GtkWidget* focus = gtk_window_get_focus(MainForm->Window());
          return focus && (focus == combo || gtk_widget_is_ancestor(focus, combo));
        },
        2000))
        << id << " has no focus";
    for (int steps = 0; Chosen(id) != index && steps < 20; ++steps) {
      PressKey(Chosen(id) < index ? "Down" : "Up");
    }
    ASSERT_EQ(Chosen(id), index) << id;
  }

  // A real mouse pick: a click opens the list's popup, a click on the item chooses it.
  void PickWithMouse(const char* id, int index) {
    GtkWidget* combo = W(id);
    ShowPageOf(combo);
    GtkWidget* button = nullptr;
    gtk_container_forall(GTK_CONTAINER(combo), FindToggle, &button);
    Click(button ? button : combo);
    GtkWidget* menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = ShownPopupOf(combo)) != nullptr; }, 2000))
        << id << ": no popup";
    GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
    GtkWidget* item = GTK_WIDGET(g_list_nth_data(items, static_cast<guint>(index)));
    g_list_free(items);
    ASSERT_NE(item, nullptr) << id << " has no item " << index;
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(item); }, 2000));
    Pump(50);
    Click(item);
    ASSERT_TRUE(WaitUntil([&] { return ShownPopupOf(combo) == nullptr; }, 2000))
        << id << ": popup still open";
    Pump(20);
    ASSERT_EQ(Chosen(id), index) << id;
  }

  // Waits until every report has been answered; returns the reports shown.
  std::vector<std::string> AnsweredReports() {
    std::vector<std::string> reports;
    WaitUntil(
        [&] {
          for (std::string& r : TakeErrorReports()) reports.push_back(std::move(r));
          return !reports.empty() && ErrorReportMessage().empty();
        },
        5000);
    Pump(100);
    for (std::string& r : TakeErrorReports()) reports.push_back(std::move(r));
    EXPECT_EQ(Platform::PendingErrorReports(), 0u);
    return reports;
  }

  // Exactly one report, for this text.
  void ExpectErrorReport(const std::string& text) {
    EXPECT_EQ(AnsweredReports(), std::vector<std::string>{ReportFor(text)});
  }

  std::map<std::string, std::string> Labels(std::initializer_list<const char*> ids) {
    std::map<std::string, std::string> texts;
    for (const char* id : ids) texts[id] = LabelText(id);
    return texts;
  }

  // The LED tab in a known state: red, "12", standard current, E24 ticked.
  void ResetLedTab() {
    PickWithKeys("LedColorComboBox", 1);
    SetTicked("LedLPCheckBox", false);
    SetTicked("LedNormCheckBox", true);
    TypeInto(kLedSupply, "12");
    ASSERT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
  }

  void ResetRegulatorTab() {
    PickWithKeys("RegulComboBox", 0);
    SetTicked("VoltageRegulNormCheckBox", true);
    SetTicked("CurrentRegulNormCheckBox", true);
    TypeInto("VoltageRegulEdit", "");
    TypeInto("CurrentRegulEdit", "");
  }
};

// ---- Start-up ----

TEST_F(Tabs, StartUpShowsEveryResult) {
  // First test of the binary: nothing has been touched yet.
  EXPECT_EQ(Chosen("CodeComboBox"), 2);
  EXPECT_EQ(LabelText("HighUnitLabel"), "2.54 mm");
  EXPECT_EQ(Chosen("LedColorComboBox"), 1);
  EXPECT_EQ(EntryText(kLedSupply), "12");
  EXPECT_FALSE(Ticked("LedLPCheckBox"));
  EXPECT_TRUE(Ticked("LedNormCheckBox"));
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "18.4 mA");
  EXPECT_EQ(LabelText("LedPowerUnitLabel"), "189.4 mW");
  EXPECT_EQ(LabelText("LedRatingUnitLabel"), "½ W");
  EXPECT_EQ(LabelText("LedBandsLabel"), "vert, bleu, marron, or");
  EXPECT_EQ(Chosen("RegulComboBox"), 0);
  EXPECT_EQ(EntryText("VoltageRegulEdit"), "");
  EXPECT_EQ(EntryText("CurrentRegulEdit"), "");
  EXPECT_TRUE(Ticked("VoltageRegulNormCheckBox"));
  EXPECT_TRUE(Ticked("CurrentRegulNormCheckBox"));
  EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), "---");
  EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), "");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "---");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "");
  // The bands' picture, once its page is shown.
  ShowPageOf(W("LedBandsImage"));
  EXPECT_EQ(ShownBandColours(), "vert, bleu, marron, or");
}

// ---- Rail code ----

// Height shown for each item of CodeComboBox: code / 1000 inch.
constexpr const char* kHeights[] = {"3.63 mm", "3.15 mm", "2.54 mm", "2.11 mm", "2.03 mm",
                                    "1.91 mm", "1.78 mm", "1.40 mm", "1.27 mm", "1.02 mm"};

TEST_F(Tabs, RailCodeFollowsEveryKeyboardPick) {
  PickWithKeys("CodeComboBox", 2);
  // Up to the first code, one more Up stays there; then down through every code.
  for (int index : {1, 0, 0}) {
    SCOPED_TRACE(index);
    PressKey("Up");
    EXPECT_EQ(Chosen("CodeComboBox"), index);
    EXPECT_EQ(LabelText("HighUnitLabel"), kHeights[index]);
  }
  for (int index = 1; index <= 9; ++index) {
    SCOPED_TRACE(index);
    TLabelWrites writes({"HighUnitLabel"});
    PressKey("Down");
    EXPECT_EQ(Chosen("CodeComboBox"), index);
    EXPECT_EQ(LabelText("HighUnitLabel"), kHeights[index]);
    writes.ExpectOnlyFinalTexts();
  }
  PressKey("Down");
  EXPECT_EQ(Chosen("CodeComboBox"), 9);
  EXPECT_EQ(LabelText("HighUnitLabel"), "1.02 mm");
  PickWithKeys("CodeComboBox", 2);
  EXPECT_EQ(LabelText("HighUnitLabel"), "2.54 mm");
}

TEST_F(Tabs, RailCodePickedWithTheMouse) {
  for (int index : {7, 0, 9, 2}) {
    SCOPED_TRACE(index);
    TLabelWrites writes({"HighUnitLabel"});
    PickWithMouse("CodeComboBox", index);
    EXPECT_EQ(LabelText("HighUnitLabel"), kHeights[index]);
    writes.ExpectOnlyFinalTexts();
  }
}

// ---- LEDs ----

TEST_F(Tabs, LedColourPicksOnTwelveVolts) {
  ResetLedTab();
  const struct {
    const char* resistor;
    const char* current;
  } kByColour[] = {
      {"560.0 Ω", "18.6 mA"}, {"560.0 Ω", "18.4 mA"}, {"510.0 Ω", "19.6 mA"},
      {"510.0 Ω", "19.4 mA"}, {"510.0 Ω", "19.0 mA"}, {"470.0 Ω", "20.0 mA"},
      {"470.0 Ω", "19.6 mA"}, {"470.0 Ω", "18.9 mA"}, {"430.0 Ω", "19.8 mA"},
  };
  // One arrow key each: down to white, up to infra-red, down to red again.
  for (int index : {2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1}) {
    SCOPED_TRACE(index);
    TLabelWrites writes(kLedLabels);
    PickWithKeys("LedColorComboBox", index);
    EXPECT_EQ(LabelText("LedResistorUnitLabel"), kByColour[index].resistor);
    EXPECT_EQ(LabelText("LedCurrentUnitLabel"), kByColour[index].current);
    writes.ExpectOnlyFinalTexts();
  }
  // Green through the popup: 485 Ω snapped to 510 Ω, 9.7 V / 510 Ω.
  PickWithMouse("LedColorComboBox", 4);
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "510.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "19.0 mA");
  PickWithMouse("LedColorComboBox", 1);
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
}

TEST_F(Tabs, LedSupplyPickedFromTheList) {
  ResetLedTab();
  // The editable list fires "changed" on the list and on its entry for one pick: the labels
  // must only ever show the final result.
  const struct {
    int index;
    const char* text;
    const char* resistor;
    const char* current;
  } kPicks[] = {
      {2, "6", "220.0 Ω", "19.5 mA"},
      {9, "20", "1.0 kΩ", "18.3 mA"},
      {0, "2", "15.0 Ω", "20.0 mA"},
      {5, "12", "560.0 Ω", "18.4 mA"},
  };
  for (const auto& p : kPicks) {
    SCOPED_TRACE(p.text);
    TLabelWrites writes(kLedLabels);
    PickWithMouse("LedVoltageComboBox", p.index);
    EXPECT_EQ(EntryText(kLedSupply), p.text);
    EXPECT_EQ(LabelText("LedResistorUnitLabel"), p.resistor);
    EXPECT_EQ(LabelText("LedCurrentUnitLabel"), p.current);
    writes.ExpectOnlyFinalTexts();
  }
  // Typing an item's text gives the same result as picking it.
  TypeInto(kLedSupply, "6");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "220.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "19.5 mA");
  ResetLedTab();
}

TEST_F(Tabs, LedCasesInTheWindow) {
  const struct {
    int colour;
    const char* supply;
    bool lowPower;
    bool e24;
    const char* resistor;
    const char* current;
    const char* power;
    const char* rating;
    const char* bands;
  } kCases[] = {
      // The start-up state: 10.3 V x 18.39 mA.
      {1, "12", false, true, "560.0 Ω", "18.4 mA", "189.4 mW", "½ W", "vert, bleu, marron, or"},
      {1, "12", false, false, "515.0 Ω", "20.0 mA", "206.0 mW", "½ W", ""},
      {1, "12", true, true, "5.6 kΩ", "1.8 mA", "18.9 mW", "⅛ W", "vert, bleu, rouge, or"},
      {1, "12", true, false, "5.2 kΩ", "2.0 mA", "20.6 mW", "⅛ W", ""},
      // Already an E24 value.
      {5, "5", false, true, "120.0 Ω", "20.0 mA", "48.0 mW", "⅛ W", "marron, rouge, marron, or"},
      {5, "4", false, true, "75.0 Ω", "18.7 mA", "26.1 mW", "⅛ W", "violet, vert, noir, or"},
      {1, "4", true, true, "1.2 kΩ", "1.9 mA", "4.4 mW", "⅛ W", "marron, rouge, rouge, or"},
      // A red LED on 24 V: 0.41 W, which a ¼ W resistor would not stand.
      {1, "24", false, true, "1.2 kΩ", "18.6 mA", "414.4 mW", "1 W", "marron, rouge, rouge, or"},
      {1, "250", false, true, "13.0 kΩ", "19.1 mA", "4.7 W", "10 W", "marron, orange, orange, or"},
      {1, "300", false, true, "15.0 kΩ", "19.9 mA", "5.9 W", "---", "marron, vert, orange, or"},
      // The smallest E24 resistor: a gold multiplier.
      {1, "1.7001", false, true, "1.0 Ω", "100.0 µA", "10.0 nW", "⅛ W", "marron, noir, or, or"},
      // Below the forward voltage; the same with E24: no infinite current.
      {8, "2", false, false, "---", "20.0 mA", "---", "---", ""},
      {8, "2", false, true, "---", "20.0 mA", "---", "---", ""},
      // Exactly the forward voltage: 0 / 0.
      {0, "1.6", false, true, "Ω", "A", "---", "---", ""},
      {0, "1.6", false, false, "Ω", "A", "---", "---", ""},
      // Empty supply: 0 V.
      {1, "", false, true, "---", "20.0 mA", "---", "---", ""},
      {1, "", true, false, "---", "2.0 mA", "---", "---", ""},
      {4, "12", false, true, "510.0 Ω", "19.0 mA", "184.5 mW", "½ W", "vert, marron, marron, or"},
      {4, "12.", false, true, "510.0 Ω", "19.0 mA", "184.5 mW", "½ W", "vert, marron, marron, or"},
      {2, "007", false, false, "250.0 Ω", "20.0 mA", "100.0 mW", "¼ W", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.colour) + " on \"" + c.supply + "\"" +
                 (c.lowPower ? " low power" : "") + (c.e24 ? " E24" : ""));
    PickWithKeys("LedColorComboBox", c.colour);
    SetTicked("LedLPCheckBox", c.lowPower);
    SetTicked("LedNormCheckBox", c.e24);
    TypeInto(kLedSupply, c.supply);
    const std::map<std::string, std::string> expected = {{"LedResistorUnitLabel", c.resistor},
                                                         {"LedCurrentUnitLabel", c.current},
                                                         {"LedPowerUnitLabel", c.power},
                                                         {"LedRatingUnitLabel", c.rating},
                                                         {"LedBandsLabel", c.bands}};
    EXPECT_EQ(Labels(kLedLabels), expected);
    EXPECT_EQ(ShownBandColours(), c.bands);
    // Nothing changes between events.
    Pump(50);
    EXPECT_EQ(Labels(kLedLabels), expected);
  }
  ResetLedTab();
}

// LEDs in series on one resistor, the count typed or stepped with the arrow keys: every result
// follows the voltage left over them, down to nothing left and past it; back at one LED the tab
// shows what it showed before.
TEST_F(Tabs, LedsInSeriesInTheWindow) {
  ResetLedTab();
  const struct {
    int colour;
    const char* supply;
    int count;        // typed, or
    const char* key;  // pressed in the spin button
    const char* resistor;
    const char* current;
    const char* power;
    const char* rating;
    const char* bands;
  } kCases[] = {
      {8, "12", 3, nullptr, "75.0 Ω", "20.0 mA", "30.0 mW", "⅛ W", "violet, vert, noir, or"},
      {1, "12", 4, nullptr, "270.0 Ω", "19.3 mA", "100.1 mW", "¼ W", "rouge, violet, marron, or"},
      {8, "12", 4, nullptr, "---", "20.0 mA", "---", "---", ""},
      {8, "14", 4, nullptr, "Ω", "A", "---", "---", ""},       // 0 V left
      {8, "14", 0, "Up", "---", "20.0 mA", "---", "---", ""},  // five: 3.5 V short
      {8, "14", 0, "Down", "Ω", "A", "---", "---", ""},        // four again
      {8, "14", 0, "Page_Down", "560.0 Ω", "18.8 mA", "196.9 mW", "½ W",
       "vert, bleu, marron, or"},  // 4 - 5 is 1, the least
      {1, "12", 2, nullptr, "430.0 Ω", "20.0 mA", "172.0 mW", "½ W", "jaune, orange, marron, or"},
      // Back to one: the start-up texts, character for character.
      {1, "12", 1, nullptr, "560.0 Ω", "18.4 mA", "189.4 mW", "½ W", "vert, bleu, marron, or"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.colour) + " on \"" + c.supply + "\", " +
                 (c.key ? c.key : std::to_string(c.count) + " typed"));
    PickWithKeys("LedColorComboBox", c.colour);
    TypeInto(kLedSupply, c.supply);
    if (c.key) {
      ShowPageOf(W("LedCountSpinEdit"));
      Focus(W("LedCountSpinEdit"));
      const std::string before = LabelText("LedResistorUnitLabel");
      PressKey(c.key);
      WaitUntil([&] { return LabelText("LedResistorUnitLabel") != before; }, 2000);
    } else {
      SetCount(c.count);
    }
    const std::map<std::string, std::string> expected = {{"LedResistorUnitLabel", c.resistor},
                                                         {"LedCurrentUnitLabel", c.current},
                                                         {"LedPowerUnitLabel", c.power},
                                                         {"LedRatingUnitLabel", c.rating},
                                                         {"LedBandsLabel", c.bands}};
    EXPECT_EQ(Labels(kLedLabels), expected);
    EXPECT_EQ(ShownBandColours(), c.bands);
  }
  EXPECT_EQ(Count(), 1);
  ResetLedTab();
}

// The count recomputes the tab as it is typed, before the field is left, and a copy taken then
// holds those figures; a text that is not a count yet (empty, "30") changes nothing.
TEST_F(Tabs, LedCountCountsAsItIsTyped) {
  ResetLedTab();
  PickWithKeys("LedColorComboBox", 8);  // white on 12 V
  SetCount(1);
  ASSERT_EQ(LabelText("LedResistorUnitLabel"), "430.0 Ω");
  GtkWidget* spin = W("LedCountSpinEdit");
  Focus(spin);
  ASSERT_TRUE(ClearFocusedEntry(spin));
  const struct {
    const char* key;  // typed, or pressed by its name
    const char* text;
    const char* resistor;
  } kSteps[] = {
      {nullptr, "", "430.0 Ω"},     {"3", "3", "75.0 Ω"},          {"0", "30", "75.0 Ω"},
      {"BackSpace", "3", "75.0 Ω"}, {"BackSpace", "", "75.0 Ω"},   {"2", "2", "270.0 Ω"},
      {"0", "20", "---"},           {"BackSpace", "2", "270.0 Ω"}, {"BackSpace", "", "270.0 Ω"},
      {"3", "3", "75.0 Ω"},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(std::string("\"") + step.text + "\"");
    if (step.key && std::string(step.key).size() == 1) Type(step.key);
    if (step.key && std::string(step.key).size() > 1) PressKey(step.key);
    ASSERT_TRUE(WaitUntil([&] { return EntryText("LedCountSpinEdit") == step.text; }, 2000));
    EXPECT_TRUE(WaitUntil([&] { return LabelText("LedResistorUnitLabel") == step.resistor; }, 2000))
        << LabelText("LedResistorUnitLabel");
  }
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "20.0 mA");
  EXPECT_EQ(LabelText("LedBandsLabel"), "violet, vert, noir, or");
  // Still in the field, still typed only.
  ASSERT_EQ(gtk_window_get_focus(MainForm->Window()), spin);
  PressKey("c", "Control_L", "Shift_L");
  const std::optional<std::string> copied = ClipboardOfAnotherClient();
  ASSERT_TRUE(copied);
  EXPECT_NE(copied->find("Résistance conseillée\t75.0 Ω\n"), std::string::npos) << *copied;
  EXPECT_NE(copied->find("Puissance dissipée\t30.0 mW\n"), std::string::npos) << *copied;
  PressKey("Tab");
  EXPECT_TRUE(WaitUntil([&] { return Count() == 3; }, 2000)) << Count();
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "75.0 Ω");
  SetCount(1);
  ResetLedTab();
}

// Text pasted over the count that is no whole number (the toolkit refuses it and the field is
// left empty) gives back the count held before, typed or left, once the field is left; a whole
// number out of range comes to the nearest count.
TEST_F(Tabs, PastedJunkInTheCountGivesItBack) {
  ResetLedTab();
  PickWithKeys("LedColorComboBox", 8);  // white on 12 V
  SetCount(3);
  GtkWidget* spin = W("LedCountSpinEdit");
  const struct {
    const char* typedFirst;  // typed over the count first, not left
    const char* pasted;      // then pasted over it all
    const char* leave;
    int count;
    const char* resistor;
  } kCases[] = {
      {nullptr, "abc", "Tab", 3, "75.0 Ω"}, {nullptr, "3.7", "Return", 3, "75.0 Ω"},
      {nullptr, "1e1", "Tab", 3, "75.0 Ω"}, {nullptr, " 5 ", "Tab", 3, "75.0 Ω"},
      {"2", "abc", "Tab", 2, "270.0 Ω"},    {"2", "3.7", "Return", 2, "270.0 Ω"},
      {nullptr, "0", "Tab", 1, "430.0 Ω"},  {nullptr, "-3", "Tab", 1, "430.0 Ω"},
      {nullptr, "21", "Tab", 20, "---"},    {nullptr, "3", "Tab", 3, "75.0 Ω"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.typedFirst ? c.typedFirst : "") + " then \"" + c.pasted + "\"");
    Focus(spin);
    if (c.typedFirst) {
      ASSERT_TRUE(ClearFocusedEntry(spin));
      Type(c.typedFirst);
      ASSERT_TRUE(WaitUntil([&] { return EntryText("LedCountSpinEdit") == c.typedFirst; }, 2000));
    }
    PressKey("a", "Control_L");
    Paste(c.pasted);
    const std::string refused = EntryText("LedCountSpinEdit");
    PressKey(c.leave);
    EXPECT_TRUE(
        WaitUntil([&] { return EntryText("LedCountSpinEdit") == std::to_string(c.count); }, 2000))
        << "pasted into \"" << refused << "\", left as \"" << EntryText("LedCountSpinEdit") << "\"";
    EXPECT_EQ(Count(), c.count);
    EXPECT_EQ(LabelText("LedResistorUnitLabel"), c.resistor);
  }
  SetCount(1);
  ResetLedTab();
}

TEST_F(Tabs, LedCheckBoxesRecomputeBothLabels) {
  ResetLedTab();
  const struct {
    const char* box;
    const char* resistor;
    const char* current;
  } kClicks[] = {
      {"LedLPCheckBox", "5.6 kΩ", "1.8 mA"},
      {"LedNormCheckBox", "5.2 kΩ", "2.0 mA"},
      {"LedLPCheckBox", "515.0 Ω", "20.0 mA"},
      {"LedNormCheckBox", "560.0 Ω", "18.4 mA"},
  };
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.box);
    const bool before = Ticked(c.box);
    Click(W(c.box));
    ASSERT_TRUE(WaitUntil([&] { return Ticked(c.box) != before; }, 2000));
    EXPECT_EQ(LabelText("LedResistorUnitLabel"), c.resistor);
    EXPECT_EQ(LabelText("LedCurrentUnitLabel"), c.current);
  }
  // The Space key toggles the focused box the same way.
  gtk_widget_grab_focus(W("LedLPCheckBox"));
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(W("LedLPCheckBox")); }, 2000));
  PressKey("space");
  EXPECT_TRUE(Ticked("LedLPCheckBox"));
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "5.6 kΩ");
  PressKey("space");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
}

TEST_F(Tabs, LedBadSupplyIsReportedAndLeavesBothLabels) {
  ResetLedTab();
  // Typed: "12." reads as 12, a second separator makes the text bad.
  Type(".");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
  const auto good = Labels(kLedLabels);
  Type(".");
  ExpectErrorReport("12..");
  EXPECT_EQ(Labels(kLedLabels), good);

  // "." and "1.2.3" typed key by key.
  TypeInto(kLedSupply, "");
  const auto empty = Labels(kLedLabels);
  Type(".");
  ExpectErrorReport(".");
  EXPECT_EQ(Labels(kLedLabels), empty);
  TypeInto(kLedSupply, "1.2");
  const auto read = Labels(kLedLabels);
  Type(".");
  ExpectErrorReport("1.2.");
  Type("3");
  ExpectErrorReport("1.2.3");
  EXPECT_EQ(Labels(kLedLabels), read);

  // The whole text replaced at once (one change event), from a state with a result shown.
  for (const char* bad : {".", "1.2.3"}) {
    SCOPED_TRACE(bad);
    ResetLedTab();
    gtk_entry_set_text(GTK_ENTRY(W(kLedSupply)), bad);
    ExpectErrorReport(bad);
    EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
    EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "18.4 mA");
  }
  ResetLedTab();
}

TEST_F(Tabs, FortyDigitsAreReadAsTheirFirstThirtyTwo) {
  ResetLedTab();
  ResetRegulatorTab();
  // The current group unsnapped: snapped, every huge current gives the smallest resistor.
  SetTicked("CurrentRegulNormCheckBox", false);
  const std::string kDigits = "1234567890123456789012345678901234567890";
  const struct {
    const char* field;
    std::vector<const char*> labels;
  } kFields[] = {
      {kLedSupply, {"LedResistorUnitLabel", "LedCurrentUnitLabel"}},
      {"VoltageRegulEdit", {"VoltageRegulResistorUnitLabel", "VoltageRegulUnitLabel2"}},
      {"CurrentRegulEdit", {"CurrentRegulResistorUnitLabel", "CurrentRegulUnitLabel2"}},
  };
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.field);
    std::map<std::size_t, std::vector<std::string>> shown;
    for (std::size_t length : {40u, 32u, 31u}) {
      PasteInto(f.field, kDigits.substr(0, length));
      for (const char* id : f.labels) shown[length].push_back(LabelText(id));
    }
    EXPECT_EQ(shown[40], shown[32]);
    EXPECT_NE(shown[32], shown[31]);
    EXPECT_NE(shown[32][0], "---");
  }
  ResetLedTab();
  ResetRegulatorTab();
}

// ---- Regulators ----

struct TRegulatorCase {
  int regulator;
  const char* volts;
  bool voltsE24;
  const char* milliamps;
  bool milliampsE24;
  const char* voltageResistor;
  const char* voltage;
  const char* currentResistor;
  const char* current;
};

constexpr TRegulatorCase kRegulatorCases[] = {
    {0, "5", true, "10", true, "750.00 Ω", "5.19 V", "130.0 Ω", "9.7 mA"},
    {0, "5", false, "10", false, "720.00 Ω", "5.04 V", "125.6 Ω", "10.0 mA"},
    {0, "12", true, "", true, "2.20 kΩ", "12.82 V", "---", ""},
    {1, "9", true, "100", true, "820.00 Ω", "9.10 V", "56.0 Ω", "94.3 mA"},
    {1, "9", false, "100", false, "800.00 Ω", "9.00 V", "52.6 Ω", "100.0 mA"},
    {1, "5", true, "5.1", true, "---", "", "51.0 kΩ", "5.1 mA"},  // not above 5 V
    {0, "1.25", true, "0", true, "---", "", "---", ""},
    {0, "1.26", true, "0.06", true, "2.00 Ω", "1.26 V", "130.0 kΩ", "59.6 µA"},
    {0, "0", false, "0.0", false, "---", "", "---", ""},
    {0, "", true, "", true, "---", "", "---", ""},
    // At or below the pin current no resistor can give the current.
    {1, "12", true, "5", true, "1.50 kΩ", "12.50 V", "---", ""},
    {1, "12", true, "4", false, "1.50 kΩ", "12.50 V", "---", ""},
    {0, "9", true, "0.05", true, "1.50 kΩ", "9.14 V", "---", ""},
    {3, "12", true, "100", true, "820.00 Ω", "12.10 V", "91.0 Ω", "92.9 mA"},
    {6, "15", true, "50", true, "620.00 Ω", "15.16 V", "270.0 Ω", "49.5 mA"},
    {9, "30", true, "100", true, "1.20 kΩ", "30.24 V", "270.0 Ω", "94.1 mA"},
    {9, "30", false, "100", true, "1.15 kΩ", "30.00 V", "270.0 Ω", "94.1 mA"},
};

void PrintTo(const TRegulatorCase& c, std::ostream* os) {
  *os << "regulator " << c.regulator << ", \"" << c.volts << "\" V" << (c.voltsE24 ? " E24" : "")
      << ", \"" << c.milliamps << "\" mA" << (c.milliampsE24 ? " E24" : "");
}

TEST_F(Tabs, RegulatorCasesInTheWindow) {
  for (const TRegulatorCase& c : kRegulatorCases) {
    SCOPED_TRACE(testing::PrintToString(c));
    PickWithKeys("RegulComboBox", c.regulator);
    SetTicked("VoltageRegulNormCheckBox", c.voltsE24);
    SetTicked("CurrentRegulNormCheckBox", c.milliampsE24);
    TypeInto("VoltageRegulEdit", c.volts);
    TypeInto("CurrentRegulEdit", c.milliamps);
    EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), c.voltageResistor);
    EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), c.voltage);
    EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), c.currentResistor);
    EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), c.current);
  }
  ResetRegulatorTab();
}

// What the voltage group's output needs at the input, and what the current group's resistor
// dissipates and should be bought as, typed in through the window.
TEST_F(Tabs, RegulatorInputVoltagePowerAndRatingInTheWindow) {
  const struct {
    int regulator;
    const char* volts;
    const char* milliamps;
    bool e24;
    const char* input;
    const char* power;
    const char* rating;
  } kCases[] = {
      {0, "5", "10", true, "8.19 V", "12.0 mW", "⅛ W"},
      {1, "9", "100", true, "11.10 V", "446.4 mW", "1 W"},
      {1, "9", "100", false, "11.00 V", "475.0 mW", "1 W"},
      {0, "39", "", true, "---", "---", "---"},             // 43.69 V, above the LM317's 40 V
      {1, "33", "30", true, "35.00 V", "125.0 mW", "¼ W"},  // the LM7805's 35 V exactly
      {9, "", "300", true, "---", "7.0 W", "---"},          // past 5 W, nothing to buy
      {1, "5", "5", true, "---", "---", "---"},             // at its own voltage and pin current
      {0, "", "", true, "---", "---", "---"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.regulator) + ": \"" + c.volts + "\" V, \"" + c.milliamps +
                 "\" mA" + (c.e24 ? ", E24" : ""));
    PickWithKeys("RegulComboBox", c.regulator);
    SetTicked("VoltageRegulNormCheckBox", c.e24);
    SetTicked("CurrentRegulNormCheckBox", c.e24);
    TypeInto("VoltageRegulEdit", c.volts);
    TypeInto("CurrentRegulEdit", c.milliamps);
    EXPECT_EQ(LabelText("VoltageRegulInputUnitLabel"), c.input);
    EXPECT_EQ(LabelText("CurrentRegulPowerUnitLabel"), c.power);
    EXPECT_EQ(LabelText("CurrentRegulRatingUnitLabel"), c.rating);
  }
  ResetRegulatorTab();
}

TEST_F(Tabs, ChoosingAnotherRegulatorRecomputesBothGroups) {
  ResetRegulatorTab();
  TypeInto("VoltageRegulEdit", "9");
  TypeInto("CurrentRegulEdit", "100");
  const struct {
    int index;
    bool mouse;
    std::vector<std::string> labels;
  } kPicks[] = {
      // Keyboard picks are one arrow key each.
      {1, false, {"820.00 Ω", "9.10 V", "56.0 Ω", "94.3 mA"}},
      {9, true, {"---", "", "270.0 Ω", "94.1 mA"}},  // 9 V is below 24 V
      {8, false, {"---", "", "200.0 Ω", "95.2 mA"}},
      {3, true, {"200.00 Ω", "9.00 V", "91.0 Ω", "92.9 mA"}},
      {2, false, {"620.00 Ω", "9.10 V", "68.0 Ω", "93.2 mA"}},
      {0, true, {"1.50 kΩ", "9.14 V", "13.0 Ω", "96.2 mA"}},
  };
  for (const auto& p : kPicks) {
    SCOPED_TRACE(p.index);
    TLabelWrites writes(kRegulatorLabels);
    if (p.mouse) {
      PickWithMouse("RegulComboBox", p.index);
    } else {
      PickWithKeys("RegulComboBox", p.index);
    }
    std::vector<std::string> labels;
    for (const char* id : kRegulatorLabels) labels.push_back(LabelText(id));
    EXPECT_EQ(labels, p.labels);
    writes.ExpectOnlyFinalTexts();
  }
  EXPECT_EQ(EntryText("VoltageRegulEdit"), "9");
  EXPECT_EQ(EntryText("CurrentRegulEdit"), "100");
  ResetRegulatorTab();
}

TEST_F(Tabs, RegulatorCheckBoxesRecomputeTheirGroup) {
  ResetRegulatorTab();
  TypeInto("VoltageRegulEdit", "5");
  TypeInto("CurrentRegulEdit", "10");
  const struct {
    const char* box;
    std::vector<std::string> labels;
  } kClicks[] = {
      {"VoltageRegulNormCheckBox", {"720.00 Ω", "5.04 V", "130.0 Ω", "9.7 mA"}},
      {"CurrentRegulNormCheckBox", {"720.00 Ω", "5.04 V", "125.6 Ω", "10.0 mA"}},
      {"VoltageRegulNormCheckBox", {"750.00 Ω", "5.19 V", "125.6 Ω", "10.0 mA"}},
      {"CurrentRegulNormCheckBox", {"750.00 Ω", "5.19 V", "130.0 Ω", "9.7 mA"}},
  };
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.box);
    const bool before = Ticked(c.box);
    Click(W(c.box));
    ASSERT_TRUE(WaitUntil([&] { return Ticked(c.box) != before; }, 2000));
    std::vector<std::string> labels;
    for (const char* id : kRegulatorLabels) labels.push_back(LabelText(id));
    EXPECT_EQ(labels, c.labels);
  }
  ResetRegulatorTab();
}

TEST_F(Tabs, BadVoltageTextChangesNoLabelOfTheTab) {
  ResetRegulatorTab();
  TypeInto("VoltageRegulEdit", "5");
  TypeInto("CurrentRegulEdit", "10");
  const auto good = Labels(kRegulatorLabels);
  ShowPageOf(W("VoltageRegulEdit"));
  Click(W("VoltageRegulEdit"));
  PressKey("End");
  Type(".");
  EXPECT_EQ(Labels(kRegulatorLabels), good);  // "5." reads as 5
  Type(".");
  ExpectErrorReport("5..");
  EXPECT_EQ(Labels(kRegulatorLabels), good);
  // Unticking the current group's box runs the handler, which stops at the voltage text: the
  // current group keeps its snapped results.
  Click(W("CurrentRegulNormCheckBox"));
  ASSERT_TRUE(WaitUntil([&] { return !Ticked("CurrentRegulNormCheckBox"); }, 2000));
  ExpectErrorReport("5..");
  EXPECT_EQ(Labels(kRegulatorLabels), good);
  // Once the text is good again both groups follow the boxes.
  Click(W("VoltageRegulEdit"));
  PressKey("End");
  PressKey("BackSpace");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "125.6 Ω");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "10.0 mA");
  ResetRegulatorTab();
}

TEST_F(Tabs, BadCurrentTextKeepsTheCurrentGroupOnly) {
  ResetRegulatorTab();
  TypeInto("VoltageRegulEdit", "5");
  TypeInto("CurrentRegulEdit", "10");
  ShowPageOf(W("CurrentRegulEdit"));
  Type(".");
  Type(".");
  ExpectErrorReport("10..");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "130.0 Ω");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "9.7 mA");
  // One run from the voltage box: the voltage group is written, then the current text fails.
  Click(W("VoltageRegulNormCheckBox"));
  ASSERT_TRUE(WaitUntil([&] { return !Ticked("VoltageRegulNormCheckBox"); }, 2000));
  ExpectErrorReport("10..");
  EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), "720.00 Ω");
  EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), "5.04 V");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "130.0 Ω");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "9.7 mA");
  TypeInto("CurrentRegulEdit", "");
  ResetRegulatorTab();
}

// ---- Pasted text in the three numeric fields of these tabs ----

TEST_F(Tabs, PastedTextGivesANumberNoResultOrTheReport) {
  ResetLedTab();
  ResetRegulatorTab();
  TypeInto("VoltageRegulEdit", "5");
  TypeInto("CurrentRegulEdit", "10");
  std::string split = "1";
  for (int i = 0; i < 20; ++i) split += "é";  // cut at 32 bytes inside a character
  std::string splitShown = "1";
  for (int i = 0; i < 15; ++i) splitShown += "é";
  splitShown += "\xEF\xBF\xBD";  // the cut character, replaced
  const struct {
    std::string pasted;
    const char* reported;  // nullptr: read as a number or as no value
  } kPasted[] = {
      {std::string(10 * 1024, 'x'), "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"1\t\x01\x02 2", "1\t\x01\x02 2"},
      {"١٢٣", "١٢٣"},
      {"1,5", "1,5"},
      {"1e99999", "1e99999"},
      {"<b>5</b>", "<b>5</b>"},
      {split, nullptr},  // reported with the cut text made readable
      {"-", nullptr},
      {"-4", nullptr},
      {"+4", nullptr},
      {"2e3", nullptr},
      {" 12 ", nullptr},
      {"1e4931", nullptr},
      {"1e-4940", nullptr},
      {"0.000000000000000000000000000001", nullptr},
      {"99999999999999999999999999999999", nullptr},
  };
  for (const char* field : {kLedSupply, "VoltageRegulEdit", "CurrentRegulEdit"}) {
    for (const auto& p : kPasted) {
      SCOPED_TRACE(std::string(field) + " <- \"" + p.pasted.substr(0, 40) + "\"");
      TypeInto(field, "");
      const auto before = Labels(kResultLabels);
      Paste(p.pasted);
      const bool isSplit = p.pasted == split;
      if (p.reported || isSplit) {
        ExpectErrorReport(isSplit ? splitShown : p.reported);
        EXPECT_EQ(Labels(kResultLabels), before);
      } else {
        Pump(100);
        EXPECT_EQ(TakeErrorReports(), std::vector<std::string>{});
        EXPECT_EQ(ErrorReportMessage(), "");
      }
    }
  }
  ResetLedTab();
  ResetRegulatorTab();
}

// ---- Grades ----

constexpr std::initializer_list<const char*> kGradeLabels = {
    "GradePermilleUnitLabel", "GradeRatioUnitLabel", "HelixGradeUnitLabel", "HelixLengthUnitLabel"};

// The ramp both ways: the entry not typed into is disabled and shows the result; the typed one
// keeps its text.
TEST_F(Tabs, GradeOfARampAndRiseForAGrade) {
  const struct {
    bool percentTyped;
    const char* length;
    bool pasted;  // a sign can only be pasted
    const char* typed;
    const char* shown;  // in the other entry
    const char* permille;
    const char* ratio;
  } kCases[] = {
      {false, "300", false, "60", "2.00", "20.0 ‰", "1 : 50"},
      {true, "250", false, "2.5", "62.5", "25.0 ‰", "1 : 40"},
      {false, "87", false, "1.5", "0.17", "1.7 ‰", "1 : 580"},
      // No rise: a grade of zero, and no "1 : n".
      {false, "300", false, "", "0.00", "0.0 ‰", "---"},
      {true, "300", false, "0", "0.0", "0.0 ‰", "---"},
      // No length, or one not above zero: no answer at all.
      {false, "", false, "60", "---", "---", "---"},
      {false, "0", false, "60", "---", "---", "---"},
      {true, "", false, "2.5", "---", "---", "---"},
      {true, "-250", true, "2.5", "---", "---", "---"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.length) + (c.percentTyped ? " cm at % " : " cm rising ") + c.typed);
    SetTicked(c.percentTyped ? "GradePercentRadioButton" : "GradeRiseRadioButton", true);
    const char* typed = c.percentTyped ? "GradePercentEdit" : "GradeRiseEdit";
    const char* other = c.percentTyped ? "GradeRiseEdit" : "GradePercentEdit";
    EXPECT_TRUE(gtk_widget_get_sensitive(W(typed)));
    EXPECT_FALSE(gtk_widget_get_sensitive(W(other)));
    if (c.pasted) {
      PasteInto("GradeLengthEdit", c.length);
    } else {
      TypeInto("GradeLengthEdit", c.length);
    }
    TypeInto(typed, c.typed);
    EXPECT_EQ(EntryText(typed), c.typed);
    EXPECT_EQ(EntryText(other), c.shown);
    EXPECT_EQ(LabelText("GradePermilleUnitLabel"), c.permille);
    EXPECT_EQ(LabelText("GradeRatioUnitLabel"), c.ratio);
  }
  SetTicked("GradeRiseRadioButton", true);
}

// Choosing the other entry recomputes from it at once.
TEST_F(Tabs, GradeRadioButtonsRecompute) {
  SetTicked("GradeRiseRadioButton", true);
  TypeInto("GradeLengthEdit", "250");
  TypeInto("GradeRiseEdit", "50");
  ASSERT_EQ(EntryText("GradePercentEdit"), "2.00");
  SetTicked("GradePercentRadioButton", true);
  TypeInto("GradePercentEdit", "4");
  EXPECT_EQ(EntryText("GradeRiseEdit"), "100.0");
  EXPECT_EQ(LabelText("GradeRatioUnitLabel"), "1 : 25");
  SetTicked("GradeRiseRadioButton", true);
  EXPECT_EQ(EntryText("GradeRiseEdit"), "100.0");
  EXPECT_EQ(EntryText("GradePercentEdit"), "4.00");
  EXPECT_TRUE(gtk_widget_get_sensitive(W("GradeRiseEdit")));
  EXPECT_FALSE(gtk_widget_get_sensitive(W("GradePercentEdit")));
  // Without a length the grade has no answer; chosen then, its entry starts empty rather than
  // reading "---" as a number.
  TypeInto("GradeLengthEdit", "");
  ASSERT_EQ(EntryText("GradePercentEdit"), "---");
  SetTicked("GradePercentRadioButton", true);
  EXPECT_EQ(EntryText("GradePercentEdit"), "");
  EXPECT_EQ(EntryText("GradeRiseEdit"), "---");
  TypeInto("GradeLengthEdit", "200");
  TypeInto("GradePercentEdit", "3");
  EXPECT_EQ(EntryText("GradeRiseEdit"), "60.0");
  SetTicked("GradeRiseRadioButton", true);
  EXPECT_EQ(EntryText("GradePercentEdit"), "3.00");
}

TEST_F(Tabs, HelixGradeAndTurnLength) {
  const struct {
    const char* radius;
    bool pasted;
    const char* rise;
    const char* grade;
    const char* length;
  } kCases[] = {
      {"40", false, "80", "3.18 %", "251.3 cm"}, {"50", false, "", "0.00 %", "314.2 cm"},
      {"", false, "80", "---", "---"},           {"0", false, "80", "---", "---"},
      {"-40", true, "80", "---", "---"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.radius) + " cm rising " + c.rise);
    if (c.pasted) {
      PasteInto("HelixRadiusEdit", c.radius);
    } else {
      TypeInto("HelixRadiusEdit", c.radius);
    }
    TypeInto("HelixRiseEdit", c.rise);
    EXPECT_EQ(LabelText("HelixGradeUnitLabel"), c.grade);
    EXPECT_EQ(LabelText("HelixLengthUnitLabel"), c.length);
  }
}

TEST_F(Tabs, BadGradeTextIsReportedAndChangesNoResult) {
  SetTicked("GradeRiseRadioButton", true);
  TypeInto("GradeLengthEdit", "300");
  TypeInto("GradeRiseEdit", "60");
  TypeInto("HelixRadiusEdit", "40");
  TypeInto("HelixRiseEdit", "80");
  const auto good = Labels(kGradeLabels);
  for (const char* id : {"GradeLengthEdit", "HelixRadiusEdit"}) {
    SCOPED_TRACE(id);
    const std::string before = EntryText(id);
    ShowPageOf(W(id));
    Click(W(id));
    PressKey("End");
    Type("..");
    ExpectErrorReport(before + "..");
    EXPECT_EQ(Labels(kGradeLabels), good);
    EXPECT_EQ(EntryText("GradePercentEdit"), "2.00");
    PressKey("BackSpace");
    PressKey("BackSpace");
  }
}

}  // namespace
