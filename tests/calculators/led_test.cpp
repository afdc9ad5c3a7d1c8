// SPDX-License-Identifier: MIT
// LED series resistor: worked examples, every colour, the no-resistor cases and absurd supplies.
#include "calculators/led.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/calculators/shown_texts.h"
#include "valuefmt/number_format.h"

namespace {

using namespace Calculators;
using ShownTexts::LedTexts;

constexpr int kInfraRed = 0;
constexpr int kRed = 1;
constexpr int kOrange = 2;
constexpr int kYellow = 3;
constexpr int kGreen = 4;
constexpr int kBlue = 5;
constexpr int kViolet = 6;
constexpr int kUltraViolet = 7;
constexpr int kWhite = 8;

struct LedCase {
  const char* what;
  int colorIndex;
  long double supply;
  bool lowPower;
  bool e24;
  const char* resistor;
  const char* current;
};

void Check(const LedCase& c) {
  SCOPED_TRACE(c.what);
  const LedTexts result = ShownTexts::Led(c.colorIndex, c.supply, c.lowPower, c.e24);
  EXPECT_EQ(result.resistor, c.resistor);
  EXPECT_EQ(result.current, c.current);
}

TEST(ComputeLed, WorkedExamples) {
  const LedCase cases[] = {
      {"start-up: red on 12 V, E24", kRed, 12.0L, false, true, "560.0 Ω", "18.4 mA"},
      {"red on 12 V, unsnapped", kRed, 12.0L, false, false, "515.0 Ω", "20.0 mA"},
      {"red on 12 V, low power, E24", kRed, 12.0L, true, true, "5.6 kΩ", "1.8 mA"},
      {"green on 12 V, E24", kGreen, 12.0L, false, true, "510.0 Ω", "19.0 mA"},
      {"blue on 5 V, already an E24 value", kBlue, 5.0L, false, true, "120.0 Ω", "20.0 mA"},
      {"white on 2 V, unsnapped", kWhite, 2.0L, false, false, "---", "20.0 mA"},
      {"white on 2 V, low power, unsnapped", kWhite, 2.0L, true, false, "---", "2.0 mA"},
      {"empty supply reads as 0 V", kRed, 0.0L, false, false, "---", "20.0 mA"},
      {"infra-red on 1.6 V, E24", kInfraRed, 1.6L, false, true, "Ω", "A"},
      {"infra-red on 1.6 V, unsnapped", kInfraRed, 1.6L, false, false, "Ω", "A"},
      {"a volt above red", kRed, 2.7L, false, false, "50.0 Ω", "20.0 mA"},
      {"a hair above red: E24 starts at 1 ohm", kRed, 1.7001L, false, true, "1.0 Ω", "100.0 µA"},
      {"a hair above red, unsnapped", kRed, 1.7001L, false, false, "5.0 mΩ", "20.0 mA"},
      {"100 V on red, E24", kRed, 100.0L, false, true, "5.1 kΩ", "19.3 mA"},
  };
  for (const LedCase& c : cases) Check(c);
}

TEST(ComputeLed, EveryColourOnTwelveVolts) {
  const LedCase cases[] = {
      {"infra-red", kInfraRed, 12.0L, false, false, "520.0 Ω", "20.0 mA"},
      {"red", kRed, 12.0L, false, false, "515.0 Ω", "20.0 mA"},
      {"orange", kOrange, 12.0L, false, false, "500.0 Ω", "20.0 mA"},
      {"yellow", kYellow, 12.0L, false, false, "495.0 Ω", "20.0 mA"},
      {"green", kGreen, 12.0L, false, false, "485.0 Ω", "20.0 mA"},
      {"blue", kBlue, 12.0L, false, false, "470.0 Ω", "20.0 mA"},
      {"violet", kViolet, 12.0L, false, false, "460.0 Ω", "20.0 mA"},
      {"ultra-violet", kUltraViolet, 12.0L, false, false, "445.0 Ω", "20.0 mA"},
      {"white", kWhite, 12.0L, false, false, "425.0 Ω", "20.0 mA"},
      {"infra-red, E24", kInfraRed, 12.0L, false, true, "560.0 Ω", "18.6 mA"},
      {"orange, E24", kOrange, 12.0L, false, true, "510.0 Ω", "19.6 mA"},
      {"yellow, E24", kYellow, 12.0L, false, true, "510.0 Ω", "19.4 mA"},
      {"blue, E24", kBlue, 12.0L, false, true, "470.0 Ω", "20.0 mA"},
      {"violet, E24", kViolet, 12.0L, false, true, "470.0 Ω", "19.6 mA"},
      {"ultra-violet, E24", kUltraViolet, 12.0L, false, true, "470.0 Ω", "18.9 mA"},
      {"white, E24", kWhite, 12.0L, false, true, "430.0 Ω", "19.8 mA"},
  };
  for (const LedCase& c : cases) Check(c);
}

// A supply equal to the colour's own voltage leaves 0 V: a zero resistor and an undefined current.
TEST(ComputeLed, SupplyEqualToTheForwardVoltageShowsTheUnitsAlone) {
  for (int colorIndex = 0; colorIndex < static_cast<int>(ForwardVoltageTable.size());
       ++colorIndex) {
    for (bool lowPower : {false, true}) {
      for (bool e24 : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << colorIndex << " lowPower " << lowPower << " e24 " << e24);
        const LedTexts result =
            ShownTexts::Led(colorIndex, ForwardVoltageTable[colorIndex], lowPower, e24);
        EXPECT_EQ(result.resistor, "Ω");
        EXPECT_EQ(result.current, "A");
      }
    }
  }
}

// LEDs in series on one resistor: the supply less every LED's forward voltage is left for the
// resistor, and every result follows it. The bands show the snapped value.
TEST(ComputeLed, LedsInSeries) {
  const struct {
    const char* what;
    int colorIndex;
    long double supply;
    bool lowPower;
    bool e24;
    int count;
    const char* shown[5];  // resistor, current, power, rating, bands
  } cases[] = {
      {"three white on 12 V, E24",
       kWhite,
       12.0L,
       false,
       true,
       3,
       {"75.0 Ω", "20.0 mA", "30.0 mW", "⅛ W", "violet, vert, noir, or"}},
      {"four red on 12 V, E24",
       kRed,
       12.0L,
       false,
       true,
       4,
       {"270.0 Ω", "19.3 mA", "100.1 mW", "¼ W", "rouge, violet, marron, or"}},
      {"four white on 12 V: 14 V is more than 12",
       kWhite,
       12.0L,
       false,
       true,
       4,
       {"---", "20.0 mA", "---", "---", ""}},
      {"three white on 12 V, low power",
       kWhite,
       12.0L,
       true,
       true,
       3,
       {"750.0 Ω", "2.0 mA", "3.0 mW", "⅛ W", "violet, vert, marron, or"}},
      {"ten green on 24 V, E24",
       kGreen,
       24.0L,
       false,
       true,
       10,
       {"51.0 Ω", "19.6 mA", "19.6 mW", "⅛ W", "vert, marron, noir, or"}},
      {"twenty red on 36 V: 2 V left",
       kRed,
       36.0L,
       false,
       true,
       20,
       {"100.0 Ω", "20.0 mA", "40.0 mW", "⅛ W", "marron, noir, marron, or"}},
      // Exactly nothing left, as one LED on its own voltage: a zero resistor, no current.
      {"four white on 14 V: 0 V left", kWhite, 14.0L, false, true, 4, {"Ω", "A", "---", "---", ""}},
      {"four white on 14 V, unsnapped",
       kWhite,
       14.0L,
       false,
       false,
       4,
       {"Ω", "A", "---", "---", ""}},
      {"six orange on 12 V: 0 V left",
       kOrange,
       12.0L,
       false,
       true,
       6,
       {"Ω", "A", "---", "---", ""}},
      // One more LED and the supply falls short.
      {"five white on 14 V", kWhite, 14.0L, false, true, 5, {"---", "20.0 mA", "---", "---", ""}},
      {"seven orange on 12 V, low power",
       kOrange,
       12.0L,
       true,
       false,
       7,
       {"---", "2.0 mA", "---", "---", ""}},
      {"eleven green on 24 V",
       kGreen,
       24.0L,
       false,
       true,
       11,
       {"---", "20.0 mA", "---", "---", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LedTexts result = ShownTexts::Led(c.colorIndex, c.supply, c.lowPower, c.e24, c.count);
    EXPECT_EQ(result.resistor, c.shown[0]);
    EXPECT_EQ(result.current, c.shown[1]);
    EXPECT_EQ(result.power, c.shown[2]);
    EXPECT_EQ(result.rating, c.shown[3]);
    EXPECT_EQ(result.bands, c.shown[4]);
  }
}

// A supply typed as exactly the LEDs' total voltage (three yellow: "6.3") leaves nothing, as one
// LED on its own voltage does, for every colour and count; a tenth of a volt more gives the
// resistor for 0.1 V, a tenth less none. Each supply is read from its text, as typed.
TEST(ComputeLed, SupplyEqualToTheSeriesVoltageIsTheZeroCase) {
  const auto typed = [](long long tenths) {
    const std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    return QzStrings::StrToFloat(text);
  };
  for (int colorIndex = 0; colorIndex < static_cast<int>(ForwardVoltageTable.size());
       ++colorIndex) {
    const long long tenths = std::llround(ForwardVoltageTable[colorIndex] * 10.0L);
    EXPECT_EQ(SeriesForwardVoltage(colorIndex, 1), ForwardVoltageTable[colorIndex]);
    for (int count = 2; count <= 20; ++count) {
      for (bool lowPower : {false, true}) {
        for (bool e24 : {false, true}) {
          SCOPED_TRACE(testing::Message() << count << " x colour " << colorIndex << " lowPower "
                                          << lowPower << " e24 " << e24);
          const LedTexts alone =
              ShownTexts::Led(colorIndex, ForwardVoltageTable[colorIndex], lowPower, e24);
          const LedTexts exact =
              ShownTexts::Led(colorIndex, typed(count * tenths), lowPower, e24, count);
          EXPECT_EQ(exact.resistor, alone.resistor);
          EXPECT_EQ(exact.current, alone.current);
          EXPECT_EQ(exact.power, alone.power);
          EXPECT_EQ(exact.rating, alone.rating);
          EXPECT_EQ(exact.bands, alone.bands);
          EXPECT_EQ(exact.resistor, "Ω");
          EXPECT_EQ(exact.current, "A");
          EXPECT_EQ(exact.power, "---");

          const LedTexts above =
              ShownTexts::Led(colorIndex, typed(count * tenths + 1), lowPower, false, count);
          EXPECT_EQ(above.resistor, lowPower ? "50.0 Ω" : "5.0 Ω");
          EXPECT_EQ(above.current, lowPower ? "2.0 mA" : "20.0 mA");
          const LedTexts below =
              ShownTexts::Led(colorIndex, typed(count * tenths - 1), lowPower, e24, count);
          EXPECT_EQ(below.resistor, "---");
        }
      }
    }
  }
}

TEST(ComputeLed, IndexOutsideTheListIsRed) {
  for (int index : {-1, -2, 9, 10, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ForwardVoltage(index), 1.7L);
    const LedTexts result = ShownTexts::Led(index, 12.0L, false, true);
    EXPECT_EQ(result.resistor, "560.0 Ω");
    EXPECT_EQ(result.current, "18.4 mA");
  }
}

// Without a finite resistor the current label shows the LED's nominal current, with or without
// E24: snapping a negative resistor gives 0, and the quotient by it would be -infinity.
TEST(ComputeLed, NoResistorShowsTheNominalCurrent) {
  const LedCase cases[] = {
      {"white on 2 V, E24", kWhite, 2.0L, false, true, "---", "20.0 mA"},
      {"white on 2 V, low power, E24", kWhite, 2.0L, true, true, "---", "2.0 mA"},
      {"empty supply, E24", kRed, 0.0L, false, true, "---", "20.0 mA"},
      {"a hair below red, E24", kRed, 1.6999L, false, true, "---", "20.0 mA"},
      {"negative supply, E24", kBlue, -12.0L, false, true, "---", "20.0 mA"},
      {"negative supply, unsnapped", kBlue, -12.0L, true, false, "---", "2.0 mA"},
      // Overflow to an infinite resistor.
      {"largest supply, low power", kRed, 1.1e4932L, true, false, "---", "2.0 mA"},
      {"largest supply, low power, E24", kRed, 1.1e4932L, true, true, "---", "2.0 mA"},
  };
  for (const LedCase& c : cases) Check(c);
}

// A resistor whose text would pass the formatter's 255 bytes loses its prefix in the cut, so it
// shows "---"; a text of exactly 255 bytes is whole and is shown. Either way the current is the
// one through that resistor, snapped when E24 is ticked, as at every other supply.
TEST(ComputeLed, AbsurdSuppliesFollowTheSameRule) {
  // 1e273 V on red gives 5e274 ohms: 251 digits, ".0", " Y", 255 bytes in all (the digits are
  // the exact value of the long double, 5 followed by noise); 1e274 V, one digit more.
  const LedTexts whole = ShownTexts::Led(kRed, 1e273L, false, false);
  EXPECT_EQ(whole.resistor.size(), 255 + std::string("Ω").size());
  EXPECT_EQ(whole.resistor.substr(0, 2), "50");
  EXPECT_EQ(whole.resistor.substr(251), ".0 YΩ");
  EXPECT_EQ(whole.current, "20.0 mA");
  const LedCase cases[] = {
      {"256 bytes: cut", kRed, 1e274L, false, false, "---", "20.0 mA"},
      {"1e300 V, E24: 5.1e301 ohms", kRed, 1e300L, false, true, "---", "19.6 mA"},
      {"1e300 V, low power, E24", kRed, 1e300L, true, true, "---", "2.0 mA"},
      {"9e4000 V", kRed, 9e4000L, false, false, "---", "20.0 mA"},
      {"9e4000 V, E24: 4.7e4002 ohms", kRed, 9e4000L, false, true, "---", "19.1 mA"},
  };
  for (const LedCase& c : cases) Check(c);
}

}  // namespace
