// SPDX-License-Identifier: MIT
// The LED resistor's power, rating and colour bands: worked examples, every rating boundary from
// both sides, the band code at its ends, and no result wherever the resistor shows none.
#include "calculators/led_power.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "tests/calculators/shown_texts.h"
#include "valuefmt/qzstrings.h"

namespace {

using namespace Calculators;
using Results::BandWords;
using ShownTexts::LedTexts;

// The rating label's text for a power.
std::string RatingText(long double watts) {
  // Goes through ShownTexts::Text with the LED tab and the rating label's control name, so the
  // expected strings below are label texts such as "½ W" or "---", not raw ratings.
  return ShownTexts::Text(Results::kLedTab, "LedRatingUnitLabel", PowerRating(watts));
}

// Indices into the forward-voltage table. Red's 1.7 V is what the examples lean on: 12 V leaves
// 10.3 V for the resistor.
constexpr int kInfraRed = 0;
constexpr int kRed = 1;
constexpr int kGreen = 4;
constexpr int kBlue = 5;
constexpr int kWhite = 8;

// One LED configuration and every text it should show. bands is "" where no colour code is
// expected.
struct PowerCase {
  const char* what;
  int colorIndex;
  long double supply;
  bool lowPower;
  bool e24;
  const char* resistor;  // what ComputeLed shows, to be sure of the inputs
  const char* power;
  const char* rating;
  const char* bands;
};

// Trace of the first case: 10.3 V across 560 Ω gives 18.39 mA, and 10.3 V × 18.39 mA ≈ 189.4 mW.
// That is above 125 mW and at most 250 mW, so the boundaries tested in PowerRating give "½ W".
TEST(ComputeLedPower, WorkedExamples) {
  const PowerCase cases[] = {
      {"start-up: red on 12 V, E24: 10.3 V x 18.39 mA", kRed, 12.0L, false, true, "560.0 Ω",
       "189.4 mW", "½ W", "vert, bleu, marron, or"},
      {"red on 12 V, unsnapped: no bands", kRed, 12.0L, false, false, "515.0 Ω", "206.0 mW", "½ W",
       ""},
      {"red on 12 V, low power, E24", kRed, 12.0L, true, true, "5.6 kΩ", "18.9 mW", "⅛ W",
       "vert, bleu, rouge, or"},
      {"red on 12 V, low power, unsnapped", kRed, 12.0L, true, false, "5.2 kΩ", "20.6 mW", "⅛ W",
       ""},
      {"green on 12 V, E24", kGreen, 12.0L, false, true, "510.0 Ω", "184.5 mW", "½ W",
       "vert, marron, marron, or"},
      {"blue on 5 V, already an E24 value", kBlue, 5.0L, false, true, "120.0 Ω", "48.0 mW", "⅛ W",
       "marron, rouge, marron, or"},
      {"red on 24 V: 0.41 W wants 1 W", kRed, 24.0L, false, true, "1.2 kΩ", "414.4 mW", "1 W",
       "marron, rouge, rouge, or"},
      {"red on 100 V, E24", kRed, 100.0L, false, true, "5.1 kΩ", "1.9 W", "5 W",
       "vert, marron, rouge, or"},
      {"red on 1.7001 V, E24: the smallest resistor, gold multiplier", kRed, 1.7001L, false, true,
       "1.0 Ω", "10.0 nW", "⅛ W", "marron, noir, or, or"},
      {"red on 300 V, E24: above 5 W, no rating", kRed, 300.0L, false, true, "15.0 kΩ", "5.9 W",
       "---", "marron, vert, orange, or"},
      {"red on 250 V, E24", kRed, 250.0L, false, true, "13.0 kΩ", "4.7 W", "10 W",
       "marron, orange, orange, or"},
      // Beyond white (x 10^9) there is no four-band code.
      {"1e30 V, E24", kRed, 1e30L, false, true, "51000000.0 YΩ", "19607.8 YW", "---", ""},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LedTexts shown = ShownTexts::Led(c.colorIndex, c.supply, c.lowPower, c.e24);
    // ASSERT rather than EXPECT: if the inputs no longer give the expected resistor, the power,
    // rating and band mismatches would only add noise, so the case stops here.
    ASSERT_EQ(shown.resistor, c.resistor);
    const LedTexts& result = shown;
    EXPECT_EQ(result.power, c.power);
    EXPECT_EQ(result.rating, c.rating);
    EXPECT_EQ(result.bands, c.bands);
    // Colours exist exactly when words are expected. Testing the first character detects ""
    // without building a string.
    EXPECT_EQ(result.colours.has_value(), *c.bands != '\0');
    if (result.colours) {
      // BandWords renders the colour code with the same words as the bands label, so the code and
      // the label cannot disagree.
      EXPECT_EQ(BandWords(*result.colours), c.bands);
    }
  }
}

// Wherever the resistor shows "---" or the unit alone there is nothing to dissipate or buy.
TEST(ComputeLedPower, NoResistorNoPower) {
  // Both "---" and the unit alone count as no resistor. Even a zero resistor "Ω" has no power,
  // rating or bands.
  const PowerCase cases[] = {
      {"white on 2 V", kWhite, 2.0L, false, false, "---", "---", "---", ""},
      {"white on 2 V, E24", kWhite, 2.0L, false, true, "---", "---", "---", ""},
      {"empty supply, E24", kRed, 0.0L, false, true, "---", "---", "---", ""},
      {"negative supply, low power", kBlue, -12.0L, true, false, "---", "---", "---", ""},
      {"zero resistor: infra-red on 1.6 V, E24", kInfraRed, 1.6L, false, true, "Ω", "---", "---",
       ""},
      {"zero resistor, unsnapped", kInfraRed, 1.6L, true, false, "Ω", "---", "---", ""},
      {"resistor too large to write", kRed, 9e4000L, false, true, "---", "---", "---", ""},
      {"infinite resistor", kRed, 1.1e4932L, true, false, "---", "---", "---", ""},
  };
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.what);
    const LedTexts shown = ShownTexts::Led(c.colorIndex, c.supply, c.lowPower, c.e24);
    // The resistor is asserted first so each case is sure to reach the no-resistor branch it
    // names.
    ASSERT_EQ(shown.resistor, c.resistor);
    const LedTexts& result = shown;
    EXPECT_EQ(result.power, c.power);
    EXPECT_EQ(result.rating, c.rating);
    EXPECT_EQ(result.bands, "");
    EXPECT_FALSE(result.colours.has_value());
  }
}

// Over every colour and a spread of supplies: a power exactly when a resistor is shown, a rating
// up to 5 W of it, bands exactly with E24.
TEST(ComputeLedPower, FollowsWhatTheResistorLabelShows) {
  // Sweeps every colour against supplies below, at and above typical forward voltages, plus 1e6 V.
  for (int colour = 0; colour < static_cast<int>(ForwardVoltageTable.size()); ++colour) {
    for (long double supply : {0.0L, 1.0L, 1.6L, 1.7L, 2.05L, 3.5L, 4.0L, 12.0L, 20.0L, 1e6L}) {
      for (bool lowPower : {false, true}) {
        for (bool e24 : {false, true}) {
          SCOPED_TRACE(testing::Message() << colour << " on " << static_cast<double>(supply)
                                          << " V, lowPower " << lowPower << " e24 " << e24);
          const LedTexts shown = ShownTexts::Led(colour, supply, lowPower, e24);
          const LedTexts& result = shown;
          // A real resistor is any text other than "---" or the unit alone.
          const bool resistor = shown.resistor != "---" && shown.resistor != "Ω";
          EXPECT_EQ(result.power != "---", resistor) << result.power;
          // Only 1e6 V exceeds the 5 W limit among these supplies. At 20 V, white's worst case is
          // about 18 V × 20 mA ≈ 0.37 W, while at 1e6 V even 2 mA dissipates kilowatts.
          EXPECT_EQ(result.rating != "---", resistor && supply < 1e6L) << result.rating;
          // Every snapped resistor here lies between 1 Ω and 91 GΩ.
          EXPECT_EQ(result.bands.empty(), !(e24 && resistor)) << result.bands;
          EXPECT_EQ(result.colours.has_value(), !result.bands.empty());
          if (resistor) {
            // A shown power always ends in the watt unit, whatever SI prefix comes before it.
            EXPECT_EQ(result.power.back(), 'W');
          }
        }
      }
    }
  }
}

// nextafter toward infinity gives the smallest long double above each boundary. A power up to
// 0.0625 W gets ⅛ W and one just above it gets ¼ W, so the rating is the smallest size at least
// twice the power, up to 10 W for 5 W. Above 5 W, infinity and NaN give "---".
TEST(PowerRating, EachBoundaryFromBothSides) {
  const auto above = [](long double watts) {
    return std::nextafter(watts, std::numeric_limits<long double>::infinity());
  };
  const struct {
    long double watts;
    const char* rating;
  } cases[] = {
      {0.0L, "⅛ W"},
      {1e-9L, "⅛ W"},
      {0.0625L, "⅛ W"},
      {above(0.0625L), "¼ W"},
      {0.125L, "¼ W"},
      {above(0.125L), "½ W"},
      {0.25L, "½ W"},
      {above(0.25L), "1 W"},
      {0.5L, "1 W"},
      {above(0.5L), "2 W"},
      {1.0L, "2 W"},
      {above(1.0L), "3 W"},
      {1.5L, "3 W"},
      {above(1.5L), "5 W"},
      {2.5L, "5 W"},
      {above(2.5L), "10 W"},
      {5.0L, "10 W"},
      {above(5.0L), "---"},
      {1e30L, "---"},
      {std::numeric_limits<long double>::infinity(), "---"},
      {std::numeric_limits<long double>::quiet_NaN(), "---"},
  };
  for (const auto& c : cases) {
    // The double in the trace may print a boundary and the value just above it alike; their order
    // in the table tells them apart.
    SCOPED_TRACE(static_cast<double>(c.watts));
    EXPECT_EQ(RatingText(c.watts), c.rating);
  }
}

// A code exists only for two significant digits with a multiplier from silver (×0.01) to white
// (×10^9). So 0.1 Ω is 10 × 0.01, while 0.091 Ω would need ×0.001 and gets none.
TEST(FourBandCode, MultipliersAndValuesWithoutACode) {
  const struct {
    const char* what;
    long double ohms;
    const char* bands;  // "" for no code
  } cases[] = {
      {"0.1 Ω: silver multiplier", 0.1L, "marron, noir, argent, or"},
      {"0.47 Ω", 0.47L, "jaune, violet, argent, or"},
      {"1 Ω: gold multiplier", 1.0L, "marron, noir, or, or"},
      {"4.7 Ω", 4.7L, "jaune, violet, or, or"},
      {"10 Ω: black multiplier", 10.0L, "marron, noir, noir, or"},
      {"560 Ω", 560.0L, "vert, bleu, marron, or"},
      {"2.2 MΩ", 2.2e6L, "rouge, rouge, vert, or"},
      {"1 GΩ: grey multiplier", 1e9L, "marron, noir, gris, or"},
      {"10 GΩ: white multiplier", 1e10L, "marron, noir, blanc, or"},
      {"91 GΩ: the largest", 9.1e10L, "blanc, marron, blanc, or"},
      {"100 GΩ: no colour for x 10^10", 1e11L, ""},
      {"0.091 Ω: no colour for x 0.001", 0.091L, ""},
      {"three significant digits", 515.0L, ""},
      {"a hair off a two-digit value", 560.001L, ""},
      {"zero", 0.0L, ""},
      {"negative", -560.0L, ""},
      {"infinite", std::numeric_limits<long double>::infinity(), ""},
      {"NaN", std::numeric_limits<long double>::quiet_NaN(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<TBandColours> code = FourBandCode(c.ohms);
    // A missing code becomes "", so one string comparison covers both outcomes.
    EXPECT_EQ(code ? BandWords(*code) : "", c.bands);
  }
}

// Every E24 value the snapping gives from 1 Ω to 91 GΩ has the code of its two digits, whatever
// rounding the tenths of an ohm took on the way.
TEST(FourBandCode, EveryE24ValueFromOneOhmTo91Gigaohms) {
  // The E24 significant pairs. The expected code splits each pair into its first and second digit.
  constexpr std::array<int, 24> kE24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                        33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
  // Multiplier -1 covers 1.0 to 9.1 Ω, matching the gold multiplier that the 1 Ω case above shows.
  for (int multiplier = -1; multiplier <= 9; ++multiplier) {
    for (int digits : kE24) {
      SCOPED_TRACE(testing::Message() << digits << " x 10^" << multiplier);
      long double ohms = digits;
      // Repeated ×10 of an integer stays exact up to 91e9 in long double. Only the one division by
      // 10 can leave a binary remainder, as in 1.1.
      for (int i = 0; i < multiplier; ++i) ohms *= 10;
      if (multiplier < 0) ohms /= 10;
      // The value is passed through RoundToESeries, so the value tested is the one the snapping
      // returns, with whatever rounding it carries.
      const std::optional<TBandColours> code = FourBandCode(QzStrings::RoundToESeries(24, ohms));
      ASSERT_TRUE(code.has_value());
      // The fourth entry is -1 in every expected code, the same number as the gold multiplier.
      EXPECT_EQ(*code, (TBandColours{digits / 10, digits % 10, multiplier, -1}));
    }
  }
}

}  // namespace
