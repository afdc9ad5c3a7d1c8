// SPDX-License-Identifier: MIT
// Regulators: the table, the selection fall-back, and both groups' worked examples and limits.
#include "calculators/regulator.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/calculators/shown_texts.h"

namespace {

using namespace Calculators;
using ShownTexts::GroupTexts;

constexpr int kLm317 = 0;
constexpr int kLm7805 = 1;
constexpr int kLm7810 = 5;
constexpr int kLm7815 = 7;
constexpr int kLm7824 = 9;

class RegulatorTest : public testing::Test {
 protected:
  void SetUp() override { FillRegulatorTable(); }
};

void ExpectSameData(const TRegulatorData& actual, const TRegulatorData& expected) {
  EXPECT_EQ(actual.MaxInputVoltage, expected.MaxInputVoltage);
  EXPECT_EQ(actual.RefVoltage, expected.RefVoltage);
  EXPECT_EQ(actual.PinCurrent, expected.PinCurrent);
  EXPECT_EQ(actual.DropoutVoltage, expected.DropoutVoltage);
}

TEST_F(RegulatorTest, SelectionCopiesTheListedEntryOrTheLm317) {
  for (int index = 1; index <= 9; ++index) {
    SCOPED_TRACE(index);
    ExpectSameData(SelectRegulator(index), kRegulatorData[index]);
  }
  for (int index : {0, -1, -2, 10, 1000}) {
    SCOPED_TRACE(index);
    ExpectSameData(SelectRegulator(index), kRegulatorData[kLm317]);
  }
  EXPECT_EQ(SelectRegulator(kLm317).RefVoltage, 1.25L);
  EXPECT_EQ(SelectRegulator(kLm317).PinCurrent, 0.00005L);
  EXPECT_EQ(SelectRegulator(kLm7824).MaxInputVoltage, 40.0L);
}

struct GroupCase {
  const char* what;
  int regulatorIndex;
  std::optional<long double> input;
  bool e24;
  const char* resistor;
  const char* result;
};

void CheckVoltage(const GroupCase& c) {
  SCOPED_TRACE(c.what);
  const GroupTexts r =
      ShownTexts::VoltageGroup(c.regulatorIndex, SelectRegulator(c.regulatorIndex), c.input, c.e24);
  EXPECT_EQ(r.resistor, c.resistor);
  EXPECT_EQ(r.result, c.result);
}

void CheckCurrent(const GroupCase& c) {
  SCOPED_TRACE(c.what);
  const GroupTexts r = ShownTexts::CurrentGroup(SelectRegulator(c.regulatorIndex), c.input, c.e24);
  EXPECT_EQ(r.resistor, c.resistor);
  EXPECT_EQ(r.result, c.result);
}

TEST_F(RegulatorTest, VoltageGroup) {
  const GroupCase cases[] = {
      {"LM317 5 V, E24", kLm317, 5.0L, true, "750.00 Ω", "5.19 V"},
      {"LM317 5 V", kLm317, 5.0L, false, "720.00 Ω", "5.04 V"},
      {"LM317 12 V, E24", kLm317, 12.0L, true, "2.20 kΩ", "12.82 V"},
      {"LM317 12 V", kLm317, 12.0L, false, "2.06 kΩ", "12.10 V"},
      {"LM317 30 V, E24", kLm317, 30.0L, true, "5.60 kΩ", "30.70 V"},
      {"LM7805 9 V, E24", kLm7805, 9.0L, true, "820.00 Ω", "9.10 V"},
      {"LM7805 9 V", kLm7805, 9.0L, false, "800.00 Ω", "9.00 V"},
      {"LM7810 11 V, E24", kLm7810, 11.0L, true, "200.00 Ω", "11.02 V"},
      {"LM7824 25 V, E24", kLm7824, 25.0L, true, "200.00 Ω", "25.04 V"},
      {"no selection is the LM317", -1, 5.0L, true, "750.00 Ω", "5.19 V"},
      {"past the list is the LM317", 10, 5.0L, false, "720.00 Ω", "5.04 V"},
      {"start-up: empty entry", kLm317, std::nullopt, true, "---", ""},
      {"empty entry on a 78xx", kLm7805, std::nullopt, false, "---", ""},
      {"zero", kLm317, 0.0L, true, "---", ""},
      {"LM317 at its reference", kLm317, 1.25L, true, "---", ""},
      {"LM317 at its reference, unsnapped", kLm317, 1.25L, false, "---", ""},
      {"LM7805 at its own voltage", kLm7805, 5.0L, true, "---", ""},
      {"LM7805 at its own voltage, unsnapped", kLm7805, 5.0L, false, "---", ""},
      {"LM7805 below its own voltage", kLm7805, 4.0L, false, "---", ""},
      {"negative voltage", kLm317, -5.0L, false, "---", ""},
      // Too large for the formatter's 255 bytes, each text on its own: the digits would lose
      // their prefix.
      {"9e4000 V on the LM317", kLm317, 9e4000L, false, "---", "---"},
      {"9e4000 V on the LM317, E24", kLm317, 9e4000L, true, "---", "---"},
      {"9e4000 V on an LM7805", kLm7805, 9e4000L, true, "---", "---"},
      {"1e300 V on an LM7805", kLm7805, 1e300L, false, "---", "---"},
      // Overflow to an infinite resistor: no resistor, so no result.
      {"largest voltage on the LM317", kLm317, 1.1e4932L, false, "---", ""},
      {"largest voltage on the LM317, E24", kLm317, 1.1e4932L, true, "---", ""},
  };
  for (const GroupCase& c : cases) CheckVoltage(c);
}

// The cut is what makes "---", not the length: a resistor text of exactly 255 bytes is whole.
TEST_F(RegulatorTest, VoltageGroupShowsAWhole255ByteResistor) {
  // 2.5e271 V on an LM7805: (V - 5) / 0.005 = 5e273 ohms, 250 digits, ".00", " Y": 255 bytes.
  const GroupTexts whole =
      ShownTexts::VoltageGroup(kLm7805, SelectRegulator(kLm7805), 2.5e271L, false);
  EXPECT_EQ(whole.resistor.size(), 255 + std::string("Ω").size());
  EXPECT_EQ(whole.resistor.substr(0, 2), "50");
  EXPECT_EQ(whole.resistor.substr(250), ".00 YΩ");
  EXPECT_EQ(whole.result.substr(whole.result.size() - 3), " YV");
  // Ten times as much is 256 bytes and cut; the voltage it gives, 2.5e272 V, is 255 bytes
  // and stays: each text is replaced only when it would be cut itself.
  const GroupTexts cut =
      ShownTexts::VoltageGroup(kLm7805, SelectRegulator(kLm7805), 2.5e272L, false);
  EXPECT_EQ(cut.resistor, "---");
  EXPECT_EQ(cut.result.size(), 255u);
  EXPECT_EQ(cut.result.substr(0, 2), "24");
  EXPECT_EQ(cut.result.substr(cut.result.size() - 6), ".00 YV");
}

// One volt above each 78xx's own voltage takes 1 V / PinCurrent; checks every row of the table.
TEST_F(RegulatorTest, VoltageGroupOneVoltAboveEvery78xx) {
  const GroupCase cases[] = {
      {"LM7805", 1, 6.0L, false, "200.00 Ω", "6.00 V"},
      {"LM7806", 2, 7.0L, false, "200.00 Ω", "7.00 V"},
      {"LM7808", 3, 9.0L, false, "200.00 Ω", "9.00 V"},
      {"LM7809", 4, 10.0L, false, "200.00 Ω", "10.00 V"},
      {"LM7810", 5, 11.0L, false, "196.08 Ω", "11.00 V"},
      {"LM7812", 6, 13.0L, false, "196.08 Ω", "13.00 V"},
      {"LM7815", 7, 16.0L, false, "192.31 Ω", "16.00 V"},
      {"LM7818", 8, 19.0L, false, "192.31 Ω", "19.00 V"},
      {"LM7824", 9, 25.0L, false, "192.31 Ω", "25.00 V"},
  };
  for (const GroupCase& c : cases) CheckVoltage(c);
}

TEST_F(RegulatorTest, CurrentGroup) {
  const GroupCase cases[] = {
      {"LM317 10 mA, E24", kLm317, 10.0L, true, "130.0 Ω", "9.7 mA"},
      {"LM317 10 mA", kLm317, 10.0L, false, "125.6 Ω", "10.0 mA"},
      {"LM7805 100 mA, E24", kLm7805, 100.0L, true, "56.0 Ω", "94.3 mA"},
      {"LM7805 100 mA", kLm7805, 100.0L, false, "52.6 Ω", "100.0 mA"},
      {"LM7805 a hair above its pin current", kLm7805, 5.01L, false, "500.0 kΩ", "5.0 mA"},
      {"LM7805 a hair above, E24", kLm7805, 5.01L, true, "510.0 kΩ", "5.0 mA"},
      {"no selection is the LM317", -1, 10.0L, true, "130.0 Ω", "9.7 mA"},
      {"start-up: empty entry", kLm317, std::nullopt, true, "---", ""},
      {"empty entry, unsnapped", kLm7805, std::nullopt, false, "---", ""},
      {"zero", kLm317, 0.0L, true, "---", ""},
      // E24 stops at 1 ohm, which lets the reference voltage drive 1.25 A.
      {"1e4000 mA on the LM317, E24", kLm317, 1e4000L, true, "1.0 Ω", "1.3 A"},
      // Unsnapped, the current obtained is too large to write; the resistor is not.
      {"1e4000 mA on the LM317", kLm317, 1e4000L, false, "0.0 yΩ", "---"},
      // A pasted "1e280": the resistor is written, only the current is too large; snapped, the
      // resistor is E24's smallest.
      {"1e280 mA on an LM7805", kLm7805, 1e280L, false, "0.0 yΩ", "---"},
      {"1e280 mA on an LM7805, E24", kLm7805, 1e280L, true, "1.0 Ω", "5.0 A"},
  };
  for (const GroupCase& c : cases) CheckCurrent(c);
}

// The voltage group's minimum input: the voltage obtained (snapped when E24 is ticked) plus the
// part's dropout, and "---" when the group has no result or that input is above what the part
// takes.
TEST_F(RegulatorTest, MinimumInputVoltage) {
  const struct {
    const char* what;
    int regulatorIndex;
    std::optional<long double> volts;
    bool e24;
    const char* obtained;
    const char* input;
  } cases[] = {
      {"LM317 5 V, E24: 5.19 V + 3 V", kLm317, 5.0L, true, "5.19 V", "8.19 V"},
      {"LM317 5 V", kLm317, 5.0L, false, "5.04 V", "8.04 V"},
      {"LM317 12 V, E24", kLm317, 12.0L, true, "12.82 V", "15.82 V"},
      {"LM7805 9 V, E24: 9.10 V + 2 V", kLm7805, 9.0L, true, "9.10 V", "11.10 V"},
      {"LM7805 9 V", kLm7805, 9.0L, false, "9.00 V", "11.00 V"},
      // Exactly the highest input the part takes is still an input that works.
      {"LM7805 33 V, E24: 35 V, its maximum", kLm7805, 33.0L, true, "33.00 V", "35.00 V"},
      {"LM7805 33 V: 35 V, its maximum", kLm7805, 33.0L, false, "33.00 V", "35.00 V"},
      {"LM7824 38 V: 40 V, its maximum", kLm7824, 38.0L, false, "38.00 V", "40.00 V"},
      {"LM7805 a hair above 33 V", kLm7805, 33.0001L, false, "33.00 V", "---"},
      {"LM7805 33.1 V, E24: 6.2 kΩ gives 36 V", kLm7805, 33.1L, true, "36.00 V", "---"},
      {"LM7824 38 V, E24: 38.04 V", kLm7824, 38.0L, true, "38.04 V", "---"},
      {"LM317 39 V, E24: 40.69 V wants 43.69 V", kLm317, 39.0L, true, "40.69 V", "---"},
      {"LM317 39 V", kLm317, 39.0L, false, "39.36 V", "---"},
      {"start-up: empty entry", kLm317, std::nullopt, true, "", "---"},
      {"LM7805 at its own voltage", kLm7805, 5.0L, true, "", "---"},
      {"largest voltage on the LM317", kLm317, 1.1e4932L, false, "", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TRegulatorResult r =
        ComputeVoltageGroup(c.regulatorIndex, SelectRegulator(c.regulatorIndex), c.volts, c.e24);
    EXPECT_EQ(ShownTexts::Text(Results::kRegulatorTab, r, "VoltageRegulUnitLabel2"), c.obtained);
    EXPECT_EQ(ShownTexts::Text(Results::kRegulatorTab, r, "VoltageRegulInputUnitLabel"), c.input);
  }
}

// The current group's resistor power, the reference voltage squared over the resistor shown,
// and the rating to buy for it, each rating at its boundary (exactly half the rating) and just
// past it. Every case with E24 ticked; the resistor is shown to be sure of the inputs.
TEST_F(RegulatorTest, CurrentGroupResistorPowerAndRating) {
  constexpr int kLm7806 = 2;
  const struct {
    const char* what;
    int regulatorIndex;
    std::optional<long double> milliamps;
    bool e24;
    const char* resistor;
    const char* power;
    const char* rating;
  } cases[] = {
      {"LM317 10 mA, E24", kLm317, 10.0L, true, "130.0 Ω", "12.0 mW", "⅛ W"},
      {"LM317 10 mA", kLm317, 10.0L, false, "125.6 Ω", "12.4 mW", "⅛ W"},
      {"LM7805 100 mA, E24", kLm7805, 100.0L, true, "56.0 Ω", "446.4 mW", "1 W"},
      {"LM7824 300 mA, E24: 7 W wants more than 10 W", kLm7824, 300.0L, true, "82.0 Ω", "7.0 W",
       "---"},
      {"1/16 W: 1/8 W", kLm7810, 11.5L, true, "1.6 kΩ", "62.5 mW", "⅛ W"},
      {"past 1/16 W: 1/4 W", kLm7810, 12.0L, true, "1.5 kΩ", "66.7 mW", "¼ W"},
      {"1/8 W: 1/4 W", kLm7805, 30.0L, true, "200.0 Ω", "125.0 mW", "¼ W"},
      {"past 1/8 W: 1/2 W", kLm7805, 33.0L, true, "180.0 Ω", "138.9 mW", "½ W"},
      {"1/4 W: 1/2 W", kLm7805, 55.0L, true, "100.0 Ω", "250.0 mW", "½ W"},
      {"past 1/4 W: 1 W", kLm7805, 60.0L, true, "91.0 Ω", "274.7 mW", "1 W"},
      {"1/2 W: 1 W", kLm7810, 55.0L, true, "200.0 Ω", "500.0 mW", "1 W"},
      {"past 1/2 W: 2 W", kLm7810, 61.0L, true, "180.0 Ω", "555.6 mW", "2 W"},
      {"1 W: 2 W", kLm7810, 110.0L, true, "100.0 Ω", "1.0 W", "2 W"},
      {"past 1 W: 3 W", kLm7810, 116.0L, true, "91.0 Ω", "1.1 W", "3 W"},
      {"1.5 W: 3 W", kLm7806, 265.0L, true, "24.0 Ω", "1.5 W", "3 W"},
      {"past 1.5 W: 5 W", kLm7806, 280.0L, true, "22.0 Ω", "1.6 W", "5 W"},
      {"2.5 W: 5 W", kLm7805, 520.0L, true, "10.0 Ω", "2.5 W", "5 W"},
      {"past 2.5 W: 10 W", kLm7805, 560.0L, true, "9.1 Ω", "2.7 W", "10 W"},
      {"5 W: 10 W", kLm7810, 520.0L, true, "20.0 Ω", "5.0 W", "10 W"},
      {"past 5 W: none", kLm7810, 570.0L, true, "18.0 Ω", "5.6 W", "---"},
      {"start-up: empty entry", kLm317, std::nullopt, true, "---", "---", "---"},
      {"zero", kLm7805, 0.0L, false, "---", "---", "---"},
      {"LM7805 at its pin current", kLm7805, 5.0L, true, "---", "---", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TRegulatorResult r =
        ComputeCurrentGroup(SelectRegulator(c.regulatorIndex), c.milliamps, c.e24);
    const auto& tab = Results::kRegulatorTab;
    EXPECT_EQ(ShownTexts::Text(tab, r, "CurrentRegulResistorUnitLabel"), c.resistor);
    EXPECT_EQ(ShownTexts::Text(tab, r, "CurrentRegulPowerUnitLabel"), c.power);
    EXPECT_EQ(ShownTexts::Text(tab, r, "CurrentRegulRatingUnitLabel"), c.rating);
  }
}

// At or below the pin current the formula wants an infinite or a negative resistor: the group
// answers as the voltage group does for a voltage the regulator cannot reach.
TEST_F(RegulatorTest, CurrentAtOrBelowThePinCurrentHasNoResistor) {
  const GroupCase cases[] = {
      {"LM317 at 0.05 mA", kLm317, 0.05L, false, "---", ""},
      {"LM317 below, 0.01 mA", kLm317, 0.01L, false, "---", ""},
      {"LM7805 at 5 mA", kLm7805, 5.0L, false, "---", ""},
      {"LM7805 below, 4.9 mA", kLm7805, 4.9L, false, "---", ""},
      {"LM7810 at 5.1 mA", kLm7810, 5.1L, false, "---", ""},
      {"LM7815 at 5.2 mA", kLm7815, 5.2L, false, "---", ""},
      {"LM7824 at 5.2 mA", kLm7824, 5.2L, false, "---", ""},
      {"negative current", kLm317, -10.0L, false, "---", ""},
  };
  for (GroupCase c : cases) {
    CheckCurrent(c);
    c.e24 = true;
    CheckCurrent(c);
  }
}

// Before FillRegulatorTable the table is all zeros; the start-up run of the tab happens then.
// Whatever the entries hold, no group may show a resistor computed from zero data.
TEST(RegulatorBeforeFilling, ZeroDataGivesNoResult) {
  const TRegulatorData zero{};
  for (int index : {kLm317, kLm7805}) {
    for (long double input : {0.0L, 1.0L, 5.0L, 100.0L}) {
      for (bool e24 : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << index << " " << static_cast<double>(input) << " " << e24);
        const GroupTexts voltage = ShownTexts::VoltageGroup(index, zero, input, e24);
        EXPECT_EQ(voltage.resistor, "---");
        EXPECT_EQ(voltage.result, "");
        const GroupTexts current = ShownTexts::CurrentGroup(zero, input, e24);
        EXPECT_EQ(current.resistor, "---");
        EXPECT_EQ(current.result, "");
      }
    }
  }
}

}  // namespace
