// SPDX-License-Identifier: MIT
// Scale converter: worked conversions in both directions, signs, and the list-index fall-back.
#include "calculators/scale.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/calculators/shown_texts.h"

namespace {

using namespace Calculators;
using ShownTexts::Scale;

constexpr int kHo = 10;
constexpr int kAucune = 0;
constexpr int kII = 2;
constexpr int kOFrUk = 5;
constexpr int kOO = 9;
constexpr int kNUk = 12;
constexpr int kNJp = 13;
constexpr int kN = 14;
constexpr int kZ = 15;
constexpr int kT = 16;

struct ScaleCase {
  int scaleIndex;
  bool reduceMode;
  long double typed;
  const char* expected;
};

TEST(ScaleConvert, GivesTheOtherFieldsText) {
  const ScaleCase cases[] = {
      {kHo, false, 1.0L, "11.5"},
      {kHo, true, 100.0L, "8.700"},
      {kN, false, 10.0L, "62.5"},
      {kOO, false, 2.0L, "26.2"},
      {kOFrUk, true, 20.0L, "0.870"},
      {kAucune, false, 0.25L, "250.0"},
      {kAucune, false, 0.5L, "500.0"},
      {kII, true, 40.0L, "0.900"},
      {kZ, false, 1.0L, "4.5"},
      // Exact halves of the last digit: 7.5 mm x 76.2 is 0.5715 m, 52.5 mm x 76.2 is 4.0005 m.
      // They need the factor nearest to 1/76.2; one unit lower gives 0.571 and 4.000.
      {kOO, true, 7.5L, "0.572"},
      {kOO, true, 52.5L, "4.001"},
      // An empty typed field reads as 0.
      {kHo, false, 0.0L, "0.0"},
      {kHo, true, 0.0L, "0.000"},
      // A pasted negative size converts to a negative one; one that rounds to zero loses its sign.
      {kHo, false, -2.0L, "-23.0"},
      {kHo, false, -0.0001L, "0.0"},
      {kHo, true, -0.0001L, "0.000"},
      {kHo, false, -0.0L, "0.0"},
      // Only a pasted exponent can overflow; the field then shows the no-result marker.
      {kAucune, false, 1e4932L, "---"},
      {kT, true, 1e4932L, "---"},
      // ".5" and "5." read as 0.5 and 5.
      {kHo, false, 0.5L, "5.7"},
      {kHo, false, 5.0L, "57.5"},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "index " << c.scaleIndex << (c.reduceMode ? " model " : " real ")
                 << static_cast<double>(c.typed));
    EXPECT_EQ(Scale(c.scaleIndex, c.reduceMode, c.typed), c.expected);
  }
}

// Every factor is 1/N of its item's ratio, so converting N mm of model gives exactly 1 m and the
// real metre back gives N mm.
TEST(ScaleConvert, EveryFactorMatchesItsItem) {
  struct Item {
    int index;
    const char* ratio;  // N as the item writes it, with three decimals for model -> real
    const char* modelOfOneMetre;
  };
  const Item items[] = {
      {0, "1.000", "1000.0"},   {1, "20.320", "49.2"},    {2, "22.500", "44.4"},
      {3, "24.000", "41.7"},    {4, "32.000", "31.3"},    {5, "43.500", "23.0"},
      {6, "45.000", "22.2"},    {7, "48.000", "20.8"},    {8, "64.000", "15.6"},
      {9, "76.200", "13.1"},    {10, "87.000", "11.5"},   {11, "120.000", "8.3"},
      {kNUk, "148.000", "6.8"}, {kNJp, "150.000", "6.7"}, {kN, "160.000", "6.3"},
      {kZ, "220.000", "4.5"},   {kT, "440.000", "2.3"},
  };
  for (const Item& item : items) {
    SCOPED_TRACE(item.index);
    // 1000 mm of model at 1/N is N m of real.
    EXPECT_EQ(Scale(item.index, true, 1000.0L), item.ratio);
    EXPECT_EQ(Scale(item.index, false, 1.0L), item.modelOfOneMetre);
  }
}

TEST(ScaleFactor, IndexOutsideTheListFallsBackToOneToOne) {
  for (int index : {-1, -2, 17, 18, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ScaleFactor(index), 1.0L);
    EXPECT_EQ(Scale(index, false, 0.25L), "250.0");
    EXPECT_EQ(Scale(index, true, 250.0L), "0.250");
  }
  EXPECT_EQ(ScaleFactor(0), 1.0L);
  EXPECT_EQ(ScaleFactor(10), 1.0L / 87.0L);
  EXPECT_EQ(ScaleFactor(kT), 1.0L / 440.0L);
}

}  // namespace
