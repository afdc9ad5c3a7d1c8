// SPDX-License-Identifier: MIT
// Why a result reads "---": the limit that leaves it without a figure, in words, for each kind
// of limit of the LED and regulator tabs; no words on a figure, nor where nothing was asked.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "app/result_tables.h"
#include "app/tabs/led_table.h"
#include "app/tabs/regulator_table.h"
#include "calculators/led.h"
#include "calculators/regulator.h"

namespace {

using namespace Calculators;

// Each result of the tab as "text | reason" ("text" alone when it has no reason), by control.
template <class TResult>
std::map<std::string, std::string> Said(const Results::TTab<TResult>& tab, const TResult& r) {
  // Keyed by control name, so a second row on the same control would overwrite the first.
  std::map<std::string, std::string> said;
  for (const Results::TRow<TResult>& row : tab.results) {
    // "(kept)" stands in the map wherever RowText gives no text, which keeps those rows apart from
    // an empty label text.
    std::string text = Results::RowText(row, r).value_or("(kept)");
    // An empty reason adds nothing, so a figure compares as its text alone.
    const std::string reason = Results::RowLimit(row, r);
    if (!reason.empty()) text += " | " + reason;
    said[row.place.control] = text;
  }
  return said;
}

constexpr int kRed = 1;
constexpr int kWhite = 8;

TEST(Limits, LedTab) {
  // The reasons are the tab's own French sentences, prefixed with the " | " that Said inserts.
  const std::string shortOfFour = " | la tension ne suffit pas pour 4 LEDs";
  const std::string shortOfOne = " | la tension ne suffit pas pour la LED";
  const struct {
    const char* what;
    int colour;
    long double supply;
    bool e24;
    int count;
    std::map<std::string, std::string> said;
  } kCases[] = {
      {"figures: no reason",
       kRed,
       12.0L,
       true,
       1,
       {{"LedResistorUnitLabel", "560.0 Ω"},
        {"LedCurrentUnitLabel", "18.4 mA"},
        {"LedPowerUnitLabel", "189.4 mW"},
        {"LedRatingUnitLabel", "½ W"},
        {"LedBandsLabel", "vert, bleu, marron, or"}}},
      {"four white on 12 V",
       kWhite,
       12.0L,
       true,
       4,
       {{"LedResistorUnitLabel", "---" + shortOfFour},
        {"LedCurrentUnitLabel", "20.0 mA"},
        {"LedPowerUnitLabel", "---" + shortOfFour},
        {"LedRatingUnitLabel", "---" + shortOfFour},
        {"LedBandsLabel", ""}}},
      {"one white on 2 V",
       kWhite,
       2.0L,
       false,
       1,
       {{"LedResistorUnitLabel", "---" + shortOfOne},
        {"LedCurrentUnitLabel", "20.0 mA"},
        {"LedPowerUnitLabel", "---" + shortOfOne},
        {"LedRatingUnitLabel", "---" + shortOfOne},
        {"LedBandsLabel", ""}}},
      // An empty supply reads as 0 V: nothing was asked.
      {"no supply",
       kRed,
       0.0L,
       true,
       1,
       {{"LedResistorUnitLabel", "---"},
        {"LedCurrentUnitLabel", "20.0 mA"},
        {"LedPowerUnitLabel", "---"},
        {"LedRatingUnitLabel", "---"},
        {"LedBandsLabel", ""}}},
      // Nothing left for a resistor, as one LED on its own voltage: no limit passed.
      {"four white on 14 V",
       kWhite,
       14.0L,
       true,
       4,
       {{"LedResistorUnitLabel", "Ω"},
        {"LedCurrentUnitLabel", "A"},
        {"LedPowerUnitLabel", "---"},
        {"LedRatingUnitLabel", "---"},
        {"LedBandsLabel", ""}}},
      {"red on 300 V: 5.97 W",
       kRed,
       300.0L,
       false,
       1,
       {{"LedResistorUnitLabel", "14.9 kΩ"},
        {"LedCurrentUnitLabel", "20.0 mA"},
        {"LedPowerUnitLabel", "6.0 W"},
        {"LedRatingUnitLabel", "--- | plus de 5 W à dissiper : pas de résistance courante"},
        {"LedBandsLabel", ""}}},
      {"red on 251.7 V: 5 W exactly, 10 W to buy",
       kRed,
       251.7L,
       false,
       1,
       {{"LedResistorUnitLabel", "12.5 kΩ"},
        {"LedCurrentUnitLabel", "20.0 mA"},
        {"LedPowerUnitLabel", "5.0 W"},
        {"LedRatingUnitLabel", "10 W"},
        {"LedBandsLabel", ""}}},
  };
  // lowPower is false throughout. The whole map is compared, so a row added or lost on the tab
  // fails the case. At 300 V, (300 − 1.7) V × 20 mA ≈ 5.97 W passes 5 W. At 251.7 V exactly 5.0 W
  // remains and still gets 10 W.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Said(Results::kLedTab, ComputeLed(c.colour, c.supply, false, c.e24, c.count)),
              c.said);
  }
}

TEST(Limits, RegulatorTab) {
  // ComputeVoltageGroup is called with E24 true, and only regulators 0 and 1 are indexed. The
  // result reads resistor / output / input.
  const auto voltage = [](int index, std::optional<long double> volts) {
    const TRegulatorResult r = ComputeVoltageGroup(index, kRegulatorData[index], volts, true);
    std::map<std::string, std::string> said = Said(Results::kRegulatorTab, r);
    return said["VoltageRegulResistorUnitLabel"] + " / " + said["VoltageRegulUnitLabel2"] + " / " +
           said["VoltageRegulInputUnitLabel"];
  };
  // ComputeCurrentGroup is called unsnapped with the current in mA. The result reads resistor /
  // output / power / rating.
  const auto current = [](int index, std::optional<long double> milliamps) {
    const TRegulatorResult r = ComputeCurrentGroup(kRegulatorData[index], milliamps, false);
    std::map<std::string, std::string> said = Said(Results::kRegulatorTab, r);
    return said["CurrentRegulResistorUnitLabel"] + " / " + said["CurrentRegulUnitLabel2"] + " / " +
           said["CurrentRegulPowerUnitLabel"] + " / " + said["CurrentRegulRatingUnitLabel"];
  };
  const std::string notAboveFive = "--- | la tension doit dépasser les 5 V du régulateur";
  EXPECT_EQ(voltage(0, 5.0L), "750.00 Ω / 5.19 V / 8.19 V");
  // A missing input and 0 V both give plain "---" with no reason: nothing was asked, as with the
  // LED tab's empty supply.
  EXPECT_EQ(voltage(0, std::nullopt), "--- /  / ---");
  EXPECT_EQ(voltage(0, 0.0L), "--- /  / ---");
  // Below, at and under zero all carry the reason, so exactly 5 V counts as not above.
  EXPECT_EQ(voltage(1, 3.0L), notAboveFive + " /  / ---");
  EXPECT_EQ(voltage(1, 5.0L), notAboveFive + " /  / ---");
  EXPECT_EQ(voltage(1, -4.0L), notAboveFive + " /  / ---");
  EXPECT_EQ(voltage(0, 1.25L), "--- | la tension doit dépasser les 1.25 V du régulateur /  / ---");
  // Here only the input label carries the limit; the resistor and the output keep their figures.
  EXPECT_EQ(voltage(0, 39.0L),
            "7.50 kΩ / 40.69 V / --- | l'entrée dépasserait les 40 V que supporte le régulateur");
  EXPECT_EQ(voltage(1, 34.0L),
            "6.20 kΩ / 36.00 V / --- | l'entrée dépasserait les 35 V que supporte le régulateur");

  const std::string belowPin = "le courant doit dépasser les ";
  const std::string consumed = " que consomme le régulateur";
  // A current the regulator consumes itself leaves the output empty, and the resistor, power and
  // rating all carry the same reason.
  const auto short3 = [&](const std::string& reason) {
    const std::string dashes = "--- | " + belowPin + reason + consumed;
    return dashes + " /  / " + dashes + " / " + dashes;
  };
  // The figures fit 1.25 V across the resistor with regulator 0's 50 µA taken off: 1.25 V / 9.95
  // mA ≈ 125.6 Ω, and 1.25 V × 9.95 mA ≈ 12.4 mW.
  EXPECT_EQ(current(0, 10.0L), "125.6 Ω / 10.0 mA / 12.4 mW / ⅛ W");
  EXPECT_EQ(current(0, std::nullopt), "--- /  / --- / ---");
  EXPECT_EQ(current(1, 4.0L), short3("5 mA"));
  // Exactly the consumed current still counts as short.
  EXPECT_EQ(current(1, 5.0L), short3("5 mA"));
  EXPECT_EQ(current(5, 5.1L), short3("5.1 mA"));
  EXPECT_EQ(current(9, 1.0L), short3("5.2 mA"));
  EXPECT_EQ(current(0, 0.04L), short3("50 µA"));
  // The figures remain, but about 23.9 W passes the same 5 W limit as the LED tab, so only the
  // rating gives the reason.
  EXPECT_EQ(current(9, 1000.0L),
            "24.1 Ω / 1.0 A / 23.9 W / --- | plus de 5 W à dissiper : pas de résistance courante");
}

}  // namespace
