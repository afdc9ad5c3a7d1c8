// SPDX-License-Identifier: MIT
// Tests of FormatWithSIPrefix and RoundToESeries: the worked examples, the prefix
// boundaries, the 255-byte cut and the extremes of long double.
#include "valuefmt/qzstrings.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using QzStrings::FormatWithSIPrefix;
using QzStrings::RoundToESeries;

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
constexpr long double kMax = std::numeric_limits<long double>::max();
constexpr long double kDenormMin = std::numeric_limits<long double>::denorm_min();

// The long double nearest to a decimal text, as the compiler would round a literal.
long double Nearest(std::string_view text) {
  long double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(result.ec, std::errc()) << text;
  return value;
}

struct FormatCase {
  long double value;
  std::string_view mask;
  std::string_view expected;
};

TEST(FormatWithSIPrefixTest, DocumentedExamples) {
  const FormatCase kCases[] = {
      {0.0047L, "0.0", "4.7 m"},
      {1.2345e3L, "0.00", "1.23 k"},
      {1000, "0.00", "1.00 k"},
      {0.001L, "0.00", "1.00 m"},
      {1, "0.00", "1.00 "},
      // The row is chosen before rounding and kept after it.
      {999.96L, "0.0", "1000.0 "},
      {9.9996e5L, "0.0", "1000.0 k"},
      {-0.0047L, "0.00", "-4.70 m"},
      {-2.2e3L, "0.0", "-2.2 k"},
      {0.0L, "0.00", ""},
      {-0.0L, "0.00", ""},
      {0.00254L, "0.00", "2.54 m"},
      {0.0125L, "0.0", "12.5 m"},
      {12.25L, "0.0", "12.3 "},
      {-12.25L, "0.0", "-12.3 "},
      {1e-30L, "0.00", "0.00 y"},
      {5e26L, "0.0", "500.0 Y"},
      {2.5e22L, "0.0", "25.0 Z"},
      // As the calculators show them.
      {3.6322e-3L, "0.00", "3.63 m"},
      {2.54e-3L, "0.00", "2.54 m"},
      {560, "0.0", "560.0 "},
      {5600, "0.0", "5.6 k"},
      {0.01839L, "0.0", "18.4 m"},
      {750, "0.00", "750.00 "},
      {2200, "0.00", "2.20 k"},
      {0.00967L, "0.0", "9.7 m"},
      {125.6L, "0.0", "125.6 "},
      {9.0L, "0.00", "9.00 "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " with \"" << c.mask << "\"");
    EXPECT_EQ(FormatWithSIPrefix(c.mask, c.value), c.expected);
  }
}

TEST(FormatWithSIPrefixTest, RoundingSignAndMask) {
  const FormatCase kCases[] = {
      // Exact halves go away from zero, unlike printf's half-to-even.
      {2.5L, "0", "3 "},
      {-2.5L, "0", "-3 "},
      {1.25L, "0.0", "1.3 "},
      {1.125L, "0.00", "1.13 "},
      {-1.125L, "0.00", "-1.13 "},
      // Decimal halves that long double cannot hold round as the stored value lies:
      // 2.345 is stored a hair above, 1.005 a hair below.
      {2.345L, "0.00", "2.35 "},
      {1.005L, "0.00", "1.00 "},
      // Below 1 only in the yocto row: a leading zero for each "0" before the point.
      {5e-25L, "0.00", "0.50 y"},
      {5e-25L, ".00", ".50 y"},
      {12.25L, "000.0", "012.3 "},
      {1234.5L, "0", "1 k"},
      {12345, "0.", "12 k"},
      // A negative value keeps its sign even when it rounds to zero.
      {-1e-30L, "0.00", "-0.00 y"},
      // Only "0" and the first "." mean anything; the rest of the picture is ignored.
      {1234.5L, "#,##0.00", "1.23 k"},
      {1234.5L, "0.0.0", "1.23 k"},
      {1234.5L, "", "1 k"},
      {1e-30L, "", "0 y"},
      // No thousands separators, whatever the integer part.
      {123456789e24L, "0.0", "123456789.0 Y"},
      {kNaN, "0.0", ""},
      {-kNaN, "0.0", ""},
      // Infinities fall into the yotta row and print as the infinity sign.
      {kInfinity, "0.0", "\xE2\x88\x9E Y"},
      {-kInfinity, "0.00", "-\xE2\x88\x9E Y"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " with \"" << c.mask << "\"");
    EXPECT_EQ(FormatWithSIPrefix(c.mask, c.value), c.expected);
  }
}

TEST(FormatWithSIPrefixTest, MicroIsTheMicroSign) {
  // U+00B5 MICRO SIGN, not U+03BC GREEK SMALL LETTER MU.
  EXPECT_EQ(FormatWithSIPrefix("0.0", 4.7e-6L), "4.7 \xC2\xB5");
}

// Every boundary 10^(3k): the power itself opens its row, the long double just below it
// belongs to the row beneath and rounds up to 1000 there.
TEST(FormatWithSIPrefixTest, EveryPrefixBoundary) {
  constexpr std::array<std::string_view, 17> kSymbols = {"y", "z", "a", "f", "p", "n", "µ", "m", "",
                                                         "k", "M", "G", "T", "P", "E", "Z", "Y"};
  for (int row = 1; row < 17; ++row) {
    const int power = 3 * (row - 8);
    SCOPED_TRACE(testing::Message() << "10^" << power);
    const long double bound = Nearest("1e" + std::to_string(power));
    const std::string here(kSymbols[row]);
    const std::string below(kSymbols[row - 1]);
    EXPECT_EQ(FormatWithSIPrefix("0.00", bound), "1.00 " + here);
    EXPECT_EQ(FormatWithSIPrefix("0.00", -bound), "-1.00 " + here);
    EXPECT_EQ(FormatWithSIPrefix("0.00", std::nextafter(bound, 0.0L)), "1000.00 " + below);
    EXPECT_EQ(FormatWithSIPrefix("0.00", -std::nextafter(bound, 0.0L)), "-1000.00 " + below);
    EXPECT_EQ(FormatWithSIPrefix("0.00", 999 * bound / 1000), "999.00 " + below);
  }
}

TEST(FormatWithSIPrefixTest, ExtremesReturnPromptlyWithin255Bytes) {
  // Yotta divides by 10^24 and no more: the largest values have thousands of digits, cut.
  const std::string huge = FormatWithSIPrefix("0.00", kMax);
  EXPECT_EQ(huge.size(), 255u);
  EXPECT_EQ(huge.substr(0, 20), "11897314953572317650");
  EXPECT_EQ(huge.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(FormatWithSIPrefix("0.00", -1e4930L).substr(0, 5), "-1000");
  EXPECT_EQ(FormatWithSIPrefix("0.00", -1e4930L).size(), 255u);
  // Yocto reaches down to zero: denormals show as zero yoctos.
  EXPECT_EQ(FormatWithSIPrefix("0.00", 1e-4950L), "0.00 y");
  EXPECT_EQ(FormatWithSIPrefix("0.00", kDenormMin), "0.00 y");
  EXPECT_EQ(FormatWithSIPrefix("0.00", -kDenormMin), "-0.00 y");
}

TEST(FormatWithSIPrefixTest, ResultCutAt255BytesNeverSplitsACharacter) {
  const std::string zeros252(252, '0');
  // 253 digits + " µ" (3 bytes) = 256 bytes: the micro sign does not fit whole and goes whole.
  EXPECT_EQ(FormatWithSIPrefix("0" + zeros252, 4.7e-6L), zeros252 + "5 ");
  // 252 digits + " µ" = 255 bytes: fits.
  EXPECT_EQ(FormatWithSIPrefix(zeros252, 4.7e-6L), std::string(251, '0') + "5 µ");
  // The mask is read up to its 255th byte: "0." and 253 decimals, the rest ignored.
  const std::string longMask = "0." + std::string(300, '0');
  EXPECT_EQ(FormatWithSIPrefix(longMask, 1), "1." + std::string(253, '0'));
}

// Callers learn whether the cut took anything off: a text of exactly 255 bytes is whole.
TEST(FormatWithSIPrefixTest, TellsWhetherTheTextWasCut) {
  const std::string zeros252(252, '0');
  struct CutCase {
    const char* what;
    std::string mask;
    long double value;
    std::size_t size;
    bool cut;
  };
  const CutCase cases[] = {
      {"short", "0.0", 4.7e-6L, 6, false},
      {"zero", "0.0", 0.0L, 0, false},
      {"255 bytes with the micro sign", zeros252, 4.7e-6L, 255, false},
      {"256 bytes: the micro sign goes", "0" + zeros252, 4.7e-6L, 254, true},
      // 5e274: 251 digits, ".0" and " Y" make 255 bytes; ten times as much, 256.
      {"255 bytes in yotta", "0.0", 5e274L, 255, false},
      {"256 bytes in yotta", "0.0", 5e275L, 255, true},
      {"largest value", "0.00", kMax, 255, true},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.what);
    bool cut = !c.cut;
    const std::string text = FormatWithSIPrefix(c.mask, c.value, cut);
    EXPECT_EQ(text.size(), c.size);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(text, FormatWithSIPrefix(c.mask, c.value));
  }
}

struct SnapCase {
  long double value;
  int code;      // E24 mantissa code of the result
  int exponent;  // result = code * 10^exponent
};

// 10^exponent as the snapping rule takes it: the reciprocal of 10 or 100 rounded once, exact
// integers from 10^0 up.
long double DecadeScale(int exponent) {
  if (exponent == -2) return 1.0L / 100;
  if (exponent == -1) return 1.0L / 10;
  long double scale = 1;
  for (int i = 0; i < exponent; ++i) scale *= 10;
  return scale;
}

TEST(RoundToESeriesTest, DocumentedExamples) {
  const SnapCase kCases[] = {
      {0.5L, 100, -2},
      {0.047L, 100, -2},
      {1, 100, -2},
      {1.009L, 100, -2},
      {1.01L, 110, -2},
      {4.705L, 470, -2},
      {4.71L, 510, -2},
      {47.1L, 510, -1},
      {471, 510, 0},
      {47, 470, -1},
      {470, 470, 0},
      {500, 510, 0},
      {6.5L, 680, -2},
      {6.8L, 680, -2},
      {6.81L, 750, -2},
      {680, 680, 0},
      {681, 750, 0},
      {9.99L, 1000, -2},
      {99.95L, 1000, -1},
      {99999, 1000, 2},
      {2200, 220, 1},
      {4.7e6L, 470, 4},
      // As the calculators use it.
      {485, 510, 0},
      {5150, 560, 1},
      {120, 120, 0},
      {720, 750, 0},
      {2064, 220, 1},
      {800, 820, 0},
      {125.6L, 130, 0},
      {52.6L, 560, -1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value);
    EXPECT_EQ(RoundToESeries(24, c.value), c.code * DecadeScale(c.exponent));
  }
}

TEST(RoundToESeriesTest, ResultsReadAsTheirDecimals) {
  // The exact results above, printed the way the calculators print them.
  EXPECT_EQ(FormatWithSIPrefix("0.0", RoundToESeries(24, 6.5L)), "6.8 ");
  EXPECT_EQ(FormatWithSIPrefix("0.00", RoundToESeries(24, 4.705L)), "4.70 ");
  EXPECT_EQ(FormatWithSIPrefix("0.0", RoundToESeries(24, 4.7e6L)), "4.7 M");
  EXPECT_EQ(RoundToESeries(24, 47.1L), 51);
  EXPECT_EQ(RoundToESeries(24, 0.5L), 1);
}

TEST(RoundToESeriesTest, EveryTableRowSnapsItsCodeRange) {
  // code range low..high snaps to `snapped`, as 1.xx values (exponent -2).
  struct Row {
    int low, high, snapped;
  };
  constexpr Row kRows[] = {
      {100, 100, 100}, {101, 110, 110}, {111, 120, 120}, {121, 130, 130}, {131, 150, 150},
      {151, 160, 160}, {161, 180, 180}, {181, 200, 200}, {201, 220, 220}, {221, 240, 240},
      {241, 270, 270}, {271, 300, 300}, {301, 330, 330}, {331, 360, 360}, {361, 390, 390},
      {391, 430, 430}, {431, 470, 470}, {471, 510, 510}, {511, 560, 560}, {561, 620, 620},
      {621, 680, 680}, {681, 750, 750}, {751, 820, 820}, {821, 910, 910}, {911, 999, 1000},
  };
  for (const auto& row : kRows) {
    for (const int code : {row.low, row.high}) {
      SCOPED_TRACE(testing::Message() << "code " << code);
      // Half-way into the hundredth, so that truncation gives `code` whatever the rounding.
      EXPECT_EQ(RoundToESeries(24, (code + 0.5L) / 100), row.snapped * DecadeScale(-2));
      // The same code five decades up is an integer, exact throughout.
      EXPECT_EQ(RoundToESeries(24, (code + 0.5L) * 1000), row.snapped * 1000.0L);
    }
  }
}

TEST(RoundToESeriesTest, NonPositiveNaNAndInfinities) {
  EXPECT_EQ(RoundToESeries(24, 0), 0);
  EXPECT_EQ(RoundToESeries(24, -0.0L), 0);
  EXPECT_FALSE(std::signbit(RoundToESeries(24, -0.0L)));
  EXPECT_EQ(RoundToESeries(24, -5), 0);
  EXPECT_EQ(RoundToESeries(24, -kInfinity), 0);
  EXPECT_EQ(RoundToESeries(24, kNaN), 0);
  // +infinity has no decade: it comes back unchanged.
  EXPECT_EQ(RoundToESeries(24, kInfinity), kInfinity);
}

TEST(RoundToESeriesTest, SeriesNumberIsNotConsulted) {
  for (const int series : {0, 6, 12, 24, 96, -1}) {
    SCOPED_TRACE(series);
    EXPECT_EQ(RoundToESeries(series, 485), 510);
  }
}

TEST(RoundToESeriesTest, ExtremeMagnitudes) {
  // The lowest result of a positive value is 1, down to the smallest denormal.
  EXPECT_EQ(RoundToESeries(24, kDenormMin), 1);
  EXPECT_EQ(RoundToESeries(24, 1e-4000L), 1);
  // Up to 10^27 the power of ten is exact, beyond it the nearest long double; the product
  // rounds once more, so allow one unit in the last place against the decimal.
  const struct {
    long double value;
    std::string_view decimal;
  } kHuge[] = {
      {1e29L, "1e29"},     {1.01e30L, "1.1e30"},    {4.71e100L, "5.1e100"},
      {1e4930L, "1e4930"}, {1.1e4932L, "1.1e4932"},
  };
  for (const auto& c : kHuge) {
    SCOPED_TRACE(c.decimal);
    const long double expected = Nearest(c.decimal);
    const long double result = RoundToESeries(24, c.value);
    EXPECT_GE(result, std::nextafter(expected, 0.0L));
    EXPECT_LE(result, std::nextafter(expected, kInfinity));
  }
  EXPECT_EQ(RoundToESeries(24, 1e29L), 1e29L);
  // 1.19e4932 snaps to 1.2e4932, beyond the largest long double: +infinity.
  EXPECT_EQ(RoundToESeries(24, kMax), kInfinity);
}

}  // namespace
