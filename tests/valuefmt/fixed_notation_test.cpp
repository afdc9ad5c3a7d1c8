// SPDX-License-Identifier: MIT
// Tests of FormatFixed: the scale converter's results, exact halves, signs of zero, extremes.
#include "valuefmt/fixed_notation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

using QzStrings::FormatFixed;

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
constexpr long double kMax = std::numeric_limits<long double>::max();

struct FixedCase {
  long double value;
  int decimals;
  std::string_view expected;
};

// Computed the way the scale converter does: model = (f * real) * 1000, real = (model / f) / 1000.
TEST(FormatFixedTest, ScaleConverterResults) {
  const FixedCase kCases[] = {
      {(1.0L / 87 * 1) * 1000, 1, "11.5"},        {(100 / (1.0L / 87)) / 1000, 3, "8.700"},
      {(1.0L / 160 * 10) * 1000, 1, "62.5"},      {(1.0L / 76.2L * 2) * 1000, 1, "26.2"},
      {(20 / (1.0L / 43.5L)) / 1000, 3, "0.870"}, {(1.0L * 0.25L) * 1000, 1, "250.0"},
      {(1.0L * 0.5L) * 1000, 1, "500.0"},         {(40 / (1.0L / 22.5L)) / 1000, 3, "0.900"},
      {(1.0L / 220 * 1) * 1000, 1, "4.5"},        {(1.0L / 87 * -2) * 1000, 1, "-23.0"},
      {(1.0L / 87 * -0.0001L) * 1000, 1, "0.0"},  {(1.0L / 87 * 0) * 1000, 1, "0.0"},
      {(0 / (1.0L / 87)) / 1000, 3, "0.000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.expected);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
  }
}

TEST(FormatFixedTest, RoundingAndSigns) {
  const FixedCase kCases[] = {
      // Exact halves go away from zero (printf would give 0.2, 0.12, 2, 0.062).
      {0.25L, 1, "0.3"},
      {-0.25L, 1, "-0.3"},
      {0.125L, 2, "0.13"},
      {2.5L, 0, "3"},
      {-2.5L, 0, "-3"},
      {0.0625L, 3, "0.063"},
      {-0.0625L, 3, "-0.063"},
      {9.95L, 1, "9.9"},  // stored a hair below 9.95
      {9.96L, 1, "10.0"},
      {4611686018427387904.5L, 0, "4611686018427387905"},  // 2^62 + 1/2
      // A half found past 27 decimals: 2^-31 has 31 of them, ending in 5.
      {std::ldexp(1.0L, -31), 30, "0.000000000465661287307739257813"},
      {std::ldexp(1.0L, -31), 31, "0.0000000004656612873077392578125"},
      // No minus sign on a result that prints as zero.
      {-0.0L, 1, "0.0"},
      {-0.0001L, 1, "0.0"},
      {-0.049L, 1, "0.0"},
      {-0.00051L, 3, "-0.001"},
      {-0.0005L, 3, "0.000"},  // stored a hair below the half
      {-0.00049L, 3, "0.000"},
      {-std::numeric_limits<long double>::denorm_min(), 3, "0.000"},
      // No thousands separators.
      {1234567.25L, 1, "1234567.3"},
      {1e20L, 3, "100000000000000000000.000"},
      // Decimals outside 0..255 are clamped.
      {2.5L, -4, "3"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
  }
}

TEST(FormatFixedTest, ExactHalvesCarryIntoNewDigits) {
  const FixedCase kCases[] = {
      {0.5L, 0, "1"},      {-0.5L, 0, "-1"},        {9.5L, 0, "10"},           {-99.5L, 0, "-100"},
      {999.5L, 0, "1000"}, {0.96875L, 4, "0.9688"}, {-0.96875L, 4, "-0.9688"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.expected);
  }
  // The finest half 255 decimals can meet: 2^-256 has 256 decimals, the last one a 5.
  EXPECT_EQ(FormatFixed(std::ldexp(1.0L, -256), 255),
            "0.0000000000000000000000000000000000000000000000000000000000000000000000000000086361"
            "685550944446253863518628003995711160003644362813850237034701685918031624270579715075"
            "034722882265605472939461496635969950989468319466936530037770580747746862471103668212"
            "89063");
}

TEST(FormatFixedTest, IntegersBeyondTheMantissaPrintEveryDigitExactly) {
  EXPECT_EQ(FormatFixed(std::ldexp(1.0L, 100), 0), "1267650600228229401496703205376");
  const std::string top = FormatFixed(kMax, 0);
  ASSERT_EQ(top.size(), 4933u);
  EXPECT_EQ(top.substr(0, 21), "118973149535723176502");
  EXPECT_EQ(top.substr(top.size() - 20), "19552086811989770240");
}

TEST(FormatFixedTest, NoResultForInfinitiesAndNaN) {
  EXPECT_EQ(FormatFixed(kInfinity, 1), "---");
  EXPECT_EQ(FormatFixed(-kInfinity, 3), "---");
  EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), 1), "---");
}

TEST(FormatFixedTest, LargestValuePrintsEveryDigit) {
  const std::string text = FormatFixed(-kMax, 1);
  // "-", 4933 integer digits, ".0".
  EXPECT_EQ(text.size(), 1u + 4933 + 2);
  EXPECT_EQ(text.substr(0, 21), "-11897314953572317650");
  EXPECT_EQ(text.substr(text.size() - 2), ".0");
  EXPECT_EQ(FormatFixed(kMax, 255).size(), 4933u + 1 + 255);
}

}  // namespace
