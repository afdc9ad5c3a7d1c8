// SPDX-License-Identifier: MIT
// Stress of the five numeric fields in the real main window: random key and paste events, sent
// as real X events (XTEST) in batches. After each batch the window must have handled every
// event, and every result must be what the pure calculators give for the fields' texts as they
// now stand; a text that does not read must have reached the error report.
//   VELMORA_STRESS_EVENTS=N   events in all (default 10000)
//   VELMORA_STRESS_SEED=N     the events of a previous run (printed by each run)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/entry_rules.h"
#include "app/main_form.h"
#include "app/tabs/scale_tab.h"
#include "calculators/regulator.h"
#include "platform/application.h"
#include "platform/error_report.h"
#include "tests/calculators/shown_texts.h"
#include "tests/gui_driver.h"
#include "valuefmt/number_format.h"

// After the test framework, whose names X11's macros (None, Bool) would clobber.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

using namespace GuiDriver;

int Setting(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

Display* XDisplay() {
  return GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
}
GtkWidget* W(const char* id) {
  return GTK_WIDGET(MainForm->Find(id));
}
std::string EntryText(const char* id) {
  return gtk_entry_get_text(GTK_ENTRY(W(id)));
}
std::string LabelText(const char* id) {
  return gtk_label_get_text(GTK_LABEL(W(id)));
}
bool Ticked(const char* id) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W(id)));
}
int Chosen(const char* id) {
  return gtk_combo_box_get_active(GTK_COMBO_BOX(W(id)));
}

// The error reports, answered OK at once (the box itself is tested elsewhere; here thousands
// of them would only cost time).
std::vector<std::string> gReports;
Platform::TReportAnswer RecordReport(const std::string&, const std::string& text) {
  gReports.push_back(text);
  return Platform::TReportAnswer::kOk;
}

// The scale's computed field is current once the typed field has changed since the last switch
// of direction (a switch alone recomputes nothing).
bool gScaleCurrent = true;
void TypedFieldChanged(GtkEditable* entry, gpointer) {
  const bool typed =
      MainForm->Tab<Tabs::TScaleTab>().IsReduceMode() == (GTK_WIDGET(entry) == W("ReduceEdit"));
  if (typed) gScaleCurrent = true;
}
void DirectionSwitched(GtkToggleButton*, gpointer) {
  gScaleCurrent = false;
}

// Whether the field typed into changed during the batch (so that its handler ran).
bool gChangedInBatch = false;
void FieldChanged(GtkEditable*, gpointer) {
  gChangedInBatch = true;
}

struct TField {
  const char* id;  // the entry that takes the keys
  const char* page;
};
constexpr std::array<TField, 5> kFields = {{
    {"RealEdit", "EchelleTabSheet"},
    {"ReduceEdit", "EchelleTabSheet"},
    {"LedVoltageComboBoxEntry", "LedTabSheet"},
    {"VoltageRegulEdit", "RegulatorTabSheet"},
    {"CurrentRegulEdit", "RegulatorTabSheet"},
}};
static_assert(kFields.size() == 5);

// Keys as X keysyms, with the Shift or Control they need; weights make texts come and go.
struct TKey {
  const char* keysym;
  bool shift;
  bool control;
  int weight;
};
constexpr std::array<TKey, 24> kKeys = {{
    {"0", false, false, 3},         {"1", false, false, 3},      {"2", false, false, 3},
    {"3", false, false, 2},         {"5", false, false, 2},      {"7", false, false, 2},
    {"9", false, false, 2},         {"period", false, false, 4}, {"comma", false, false, 3},
    {"minus", false, false, 2},     {"plus", true, false, 1},    {"e", false, false, 1},
    {"E", true, false, 1},          {"a", false, false, 1},      {"space", false, false, 1},
    {"BackSpace", false, false, 9}, {"Delete", false, false, 2}, {"Home", false, false, 2},
    {"End", false, false, 2},       {"a", false, true, 2},       {"c", false, true, 1},
    {"x", false, true, 1},          {"z", false, true, 1},       {"slash", false, false, 1},
}};
static_assert(kKeys.size() == 24);

// Pasted texts: numbers, near-numbers, the special texts, a long one cut at 32 bytes, a cut
// inside a two-byte character.
constexpr std::array<const char*, 16> kPastes = {{
    "12",
    "2.5",
    "-",
    "1e5",
    "+4",
    " 7 ",
    "1,5",
    ".",
    "1.2.3",
    "abc",
    "-0.5e-3",
    "007",
    "1234567890123456789012345678901234567890",
    "1234567890123456789012345678901é",
    "1e4933",
    "",
}};
static_assert(kPastes.size() == 16);

void SendKey(const TKey& key) {
  Display* display = XDisplay();
  auto code = [&](const char* name) { return XKeysymToKeycode(display, XStringToKeysym(name)); };
  if (key.control) XTestFakeKeyEvent(display, code("Control_L"), True, CurrentTime);
  if (key.shift) XTestFakeKeyEvent(display, code("Shift_L"), True, CurrentTime);
  XTestFakeKeyEvent(display, code(key.keysym), True, CurrentTime);
  XTestFakeKeyEvent(display, code(key.keysym), False, CurrentTime);
  if (key.shift) XTestFakeKeyEvent(display, code("Shift_L"), False, CurrentTime);
  if (key.control) XTestFakeKeyEvent(display, code("Control_L"), False, CurrentTime);
}

// Handles everything sent so far, pastes included (they take a round trip through the X
// server). False when the window has not caught up within the time limit.
bool Settle() {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int quiet = 0;
  while (quiet < 3) {
    if (std::chrono::steady_clock::now() > end) return false;
    XSync(XDisplay(), False);
    bool handled = false;
    while (gtk_events_pending()) {
      gtk_main_iteration_do(FALSE);
      handled = true;
    }
    quiet = handled ? 0 : quiet + 1;
    if (!handled) g_usleep(2000);
  }
  return true;
}

std::optional<EntryRules::TReading> Read(const std::string& text) {
  try {
    return EntryRules::ReadNumber(text);
  } catch (const QzStrings::EConvertError&) {
    return std::nullopt;
  }
}

std::string ReportFor(const std::string& text) {
  return Platform::ErrorReportText("\"" + text.substr(0, EntryRules::kMaxReadBytes) +
                                   "\" is an invalid float");
}

class StressTyping : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    MainForm->Show();
    Platform::SetErrorReportHook(RecordReport);
    for (const char* id : {"RealEdit", "ReduceEdit"}) {
      g_signal_connect(W(id), "changed", G_CALLBACK(TypedFieldChanged), nullptr);
    }
    g_signal_connect(W("RealRadioButton"), "toggled", G_CALLBACK(DirectionSwitched), nullptr);
  }

  void SetUp() override { ASSERT_TRUE(ShowAndFocus(MainForm->Window())); }

  void ShowPage(const char* page) {
    GtkNotebook* notebook = GTK_NOTEBOOK(W("PageControl"));
    gtk_notebook_set_current_page(notebook, gtk_notebook_page_num(notebook, W(page)));
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(W(page)); }, 2000)) << page;
  }

  // Focuses the field with a real click; the scale's fields first get their direction, also
  // with a real click.
  void FocusField(const TField& field) {
    ShowPage(field.page);
    const std::string id = field.id;
    if (id == "RealEdit" || id == "ReduceEdit") {
      const char* radio = id == "RealEdit" ? "RealRadioButton" : "ReduceRadioButton";
      if (!Ticked(radio)) {
        Click(W(radio));
        ASSERT_TRUE(WaitUntil([&] { return Ticked(radio); }, 2000)) << radio;
      }
    }
    GtkWidget* entry = W(field.id);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_is_sensitive(entry); }, 2000)) << field.id;
    for (int attempt = 0; attempt < 3 && !gtk_widget_has_focus(entry); ++attempt) {
      Click(entry);
      WaitUntil([&] { return gtk_widget_has_focus(entry); }, 1000);
    }
    ASSERT_TRUE(gtk_widget_has_focus(entry)) << field.id;
  }

  // Every result the window shows against the calculators, for the fields' texts as they
  // stand. A tab whose text does not read keeps older results, so it is checked through the
  // last error report instead.
  void ExpectConsistent(const TField& typedInto, std::size_t reportsAtBatch) {
    const bool reduce = MainForm->Tab<Tabs::TScaleTab>().IsReduceMode();
    EXPECT_EQ(reduce, Ticked("ReduceRadioButton"));
    if (gScaleCurrent) {
      const std::string typed = EntryText(reduce ? "ReduceEdit" : "RealEdit");
      if (const auto reading = Read(typed)) {
        EXPECT_EQ(EntryText(reduce ? "RealEdit" : "ReduceEdit"),
                  ShownTexts::Scale(Chosen("ScaleComboBox"), reduce,
                                    reading->special ? 0.0L : reading->value))
            << "typed: \"" << typed << "\"";
      }
    }

    const std::string supply = EntryText("LedVoltageComboBoxEntry");
    if (const auto reading = Read(supply)) {
      const int colour = Chosen("LedColorComboBox");
      const long double volts = reading->special ? 0.0L : reading->value;
      const bool lowPower = Ticked("LedLPCheckBox");
      const bool e24 = Ticked("LedNormCheckBox");
      const ShownTexts::LedTexts led = ShownTexts::Led(colour, volts, lowPower, e24);
      EXPECT_EQ(LabelText("LedResistorUnitLabel"), led.resistor) << "supply: \"" << supply << "\"";
      EXPECT_EQ(LabelText("LedCurrentUnitLabel"), led.current) << "supply: \"" << supply << "\"";
      const ShownTexts::LedTexts& power = led;
      EXPECT_EQ(LabelText("LedPowerUnitLabel"), power.power) << "supply: \"" << supply << "\"";
      EXPECT_EQ(LabelText("LedRatingUnitLabel"), power.rating) << "supply: \"" << supply << "\"";
      EXPECT_EQ(LabelText("LedBandsLabel"), power.bands) << "supply: \"" << supply << "\"";
    }

    const int regulator = Chosen("RegulComboBox");
    const Calculators::TRegulatorData data = Calculators::SelectRegulator(regulator);
    const std::string volts = EntryText("VoltageRegulEdit");
    const std::string milliamps = EntryText("CurrentRegulEdit");
    const auto voltsReading = Read(volts);
    const auto milliampsReading = Read(milliamps);
    auto value = [](const EntryRules::TReading& r) {
      return r.special ? std::nullopt : std::optional<long double>(r.value);
    };
    if (voltsReading) {
      const ShownTexts::GroupTexts voltage = ShownTexts::VoltageGroup(
          regulator, data, value(*voltsReading), Ticked("VoltageRegulNormCheckBox"));
      EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), voltage.resistor) << volts;
      EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), voltage.result) << volts;
      // The current group is read after the voltage group is written.
      if (milliampsReading) {
        const ShownTexts::GroupTexts current = ShownTexts::CurrentGroup(
            data, value(*milliampsReading), Ticked("CurrentRegulNormCheckBox"));
        EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), current.resistor) << milliamps;
        EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), current.result) << milliamps;
      }
    }

    // The field just typed into: if its tab's reading now fails, that failure was reported
    // during the batch. (Reports are shown once the keys are handled; one equal to a report
    // still waiting is not queued again, so it need not be the last.)
    std::optional<std::string> failing;
    const std::string id = typedInto.id;
    if (id == "RealEdit" || id == "ReduceEdit") {
      const std::string typed = EntryText(reduce ? "ReduceEdit" : "RealEdit");
      if (gScaleCurrent && !Read(typed)) failing = typed;
    } else if (id == "LedVoltageComboBoxEntry") {
      if (!Read(supply)) failing = supply;
    } else if (!voltsReading) {
      failing = volts;
    } else if (!milliampsReading) {
      failing = milliamps;
    }
    if (failing && gChangedInBatch) {
      const auto batchReports = gReports.begin() + static_cast<std::ptrdiff_t>(reportsAtBatch);
      EXPECT_NE(std::find(batchReports, gReports.end(), ReportFor(*failing)), gReports.end())
          << "no error report for \"" << *failing << "\"";
    }
  }
};

TEST_F(StressTyping, RandomKeysAndPastesLeaveTheWindowAliveAndItsResultsRight) {
  const int events = Setting("VELMORA_STRESS_EVENTS", 10000);
  const unsigned seed = Setting("VELMORA_STRESS_SEED", 0) != 0
                            ? static_cast<unsigned>(Setting("VELMORA_STRESS_SEED", 0))
                            : std::random_device{}();
  std::printf("VELMORA_STRESS_SEED=%u VELMORA_STRESS_EVENTS=%d\n", seed, events);
  std::mt19937 random(seed);
  std::vector<int> weights;
  for (const TKey& key : kKeys) weights.push_back(key.weight);
  std::discrete_distribution<std::size_t> pickKey(weights.begin(), weights.end());
  std::uniform_int_distribution<std::size_t> pickField(0, kFields.size() - 1);
  std::uniform_int_distribution<std::size_t> pickPaste(0, kPastes.size() - 1);
  std::uniform_int_distribution<int> batchSize(20, 80);
  std::uniform_int_distribution<int> percent(0, 99);

  int sent = 0;
  int batches = 0;
  int pastes = 0;
  const std::size_t reportsAtStart = gReports.size();
  gulong changedHandler = 0;
  while (sent < events) {
    const TField& field = kFields[pickField(random)];
    SCOPED_TRACE(std::string(field.id) + ", batch " + std::to_string(batches) + ", " +
                 std::to_string(sent) + " events sent");
    ASSERT_NO_FATAL_FAILURE(FocusField(field));
    gChangedInBatch = false;
    const std::size_t reportsAtBatch = gReports.size();
    changedHandler = g_signal_connect(W(field.id), "changed", G_CALLBACK(FieldChanged), nullptr);

    const int size = std::min(batchSize(random), events - sent);
    // At most one paste per batch: the clipboard is ours at once, its paste arrives later.
    bool pasted = false;
    for (int i = 0; i < size; ++i) {
      if (!pasted && percent(random) < 4) {
        const std::string text = kPastes[pickPaste(random)];
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(),
                               static_cast<gint>(text.size()));
        SendKey({"v", false, true, 0});
        pasted = true;
        ++pastes;
      } else {
        SendKey(kKeys[pickKey(random)]);
      }
    }
    XFlush(XDisplay());
    sent += size;
    ++batches;
    ASSERT_TRUE(Settle()) << "the window stopped answering";
    g_signal_handler_disconnect(W(field.id), changedHandler);
    EXPECT_TRUE(gtk_widget_has_focus(W(field.id))) << "the keys left the field";
    EXPECT_EQ(Platform::PendingErrorReports(), 0u);
    ExpectConsistent(field, reportsAtBatch);
    if (HasFailure()) break;
  }
  std::printf("%d events (%d pastes) in %d batches; %zu error reports\n", sent, pastes, batches,
              gReports.size() - reportsAtStart);
  // Still alive and answering: one more text typed the slow way reads as it should.
  ASSERT_NO_FATAL_FAILURE(FocusField(kFields[3]));
  const std::size_t reportsBefore = gReports.size();
  PressKey("a", "Control_L");
  Type("12");
  ASSERT_TRUE(Settle());
  EXPECT_EQ(EntryText("VoltageRegulEdit"), "12");
  gChangedInBatch = true;
  ExpectConsistent(kFields[3], reportsBefore);
}

}  // namespace
