// SPDX-License-Identifier: MIT
// Scale speed and gradients: the worked examples, the cases without an answer, and the
// stopwatch's range, as the texts their results are written with (fixed notation).
#include <gtest/gtest.h>

#include <string>

#include "calculators/grade.h"
#include "calculators/scale.h"
#include "calculators/scale_speed.h"
#include "valuefmt/fixed_notation.h"

namespace {

using namespace Calculators;

constexpr int kAucune = 0;
constexpr int kOO = 9;
constexpr int kHo = 10;
constexpr int kN = 14;

std::string Fixed(const TQuantity& q, int decimals) {
  return q.valid ? QzStrings::FormatFixed(q.value, decimals) : "---";
}

struct SpeedCase {
  int scale;
  bool speedTyped;
  long double distanceCm;
  long double typed;
  const char* speed;  // km/h, typed or computed
  const char* time;   // s, computed when the speed is typed
  const char* mph;
  const char* slowest;
  const char* fastest;
};

TEST(ScaleSpeed, TimedRunsAndTimesForASpeed) {
  const SpeedCase cases[] = {
      // HO, 100 cm in 4 s; N, 120 km/h over 100 cm; HO, 87 cm in 3 s.
      {kHo, false, 100, 4, "78.3", "---", "48.7", "74.6", "82.4"},
      {kN, true, 100, 120, "---", "4.80", "74.6", "115.2", "125.2"},
      {kHo, false, 87, 3, "90.8", "---", "56.4", "85.2", "97.3"},
      // "Aucune" is 1/1: a metre a second is 3.6 km/h.
      {kAucune, false, 100, 1, "3.6", "---", "2.2", "3.0", "4.5"},
      // OO's 76.2 comes into the speed as a ratio, not through its rounded inverse.
      {kOO, false, 100, 1, "274.3", "---", "170.5", "228.6", "342.9"},
      // A typed speed gives the time, and the range around that time.
      {kHo, true, 100, 78.3L, "---", "4.00", "48.7", "74.6", "82.4"},
      // A timing within the stopwatch's error has no range; just above it, a wide one.
      {kHo, false, 100, 0.2L, "1566.0", "---", "973.1", "---", "---"},
      {kHo, false, 100, 0.1L, "3132.0", "---", "1946.1", "---", "---"},
      {kHo, false, 100, 0.25L, "1252.8", "---", "778.5", "696.0", "6264.0"},
      {kN, true, 100, 5000, "---", "0.12", "3106.9", "---", "---"},
      // No answer: distance or typed value empty (0), zero or negative.
      {kHo, false, 0, 4, "---", "---", "---", "---", "---"},
      {kHo, false, -100, 4, "---", "---", "---", "---", "---"},
      {kHo, false, 100, 0, "---", "---", "---", "---", "---"},
      {kHo, false, 100, -4, "---", "---", "---", "---", "---"},
      {kHo, true, 100, 0, "---", "---", "---", "---", "---"},
      {kHo, true, 0, 120, "---", "---", "---", "---", "---"},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "scale " << c.scale << (c.speedTyped ? ", speed " : ", time ")
                 << static_cast<double>(c.typed) << " over " << static_cast<double>(c.distanceCm)
                 << " cm");
    const TScaleSpeedResult r = ScaleSpeed(c.scale, c.speedTyped, c.distanceCm, c.typed);
    EXPECT_EQ(Fixed(r.Speed, 1), c.speed);
    EXPECT_EQ(Fixed(r.Time, 2), c.time);
    EXPECT_EQ(Fixed(r.Mph, 1), c.mph);
    EXPECT_EQ(Fixed(r.Slowest, 1), c.slowest);
    EXPECT_EQ(Fixed(r.Fastest, 1), c.fastest);
  }
}

TEST(ScaleSpeed, FollowsTheScale) {
  // The same run is 160/87 times faster in N than in HO; an index outside the list is 1/1.
  const long double ho = ScaleSpeed(kHo, false, 100, 4).Speed.value;
  const long double n = ScaleSpeed(kN, false, 100, 4).Speed.value;
  EXPECT_EQ(QzStrings::FormatFixed(n, 1), "144.0");
  EXPECT_NEAR(static_cast<double>(n / ho), 160.0 / 87.0, 1e-15);
  EXPECT_EQ(Fixed(ScaleSpeed(-1, false, 100, 1).Speed, 1), "3.6");
  EXPECT_EQ(Fixed(ScaleSpeed(99, false, 100, 1).Speed, 1), "3.6");
}

TEST(ScaleRatio, IsTheRatioTheItemNames) {
  const struct {
    int index;
    long double ratio;
  } cases[] = {{kAucune, 1.0L}, {1, 20.32L},  {kOO, 76.2L}, {kHo, 87.0L},
               {kN, 160.0L},    {12, 148.0L}, {13, 150.0L}, {-1, 1.0L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ScaleRatio(c.index), c.ratio);
  }
}

struct GradeCase {
  long double lengthCm;
  bool percentTyped;
  long double typed;
  const char* rise;
  const char* percent;
  const char* permille;
  const char* ratio;
};

TEST(Grade, RampsFromRiseOrGrade) {
  const GradeCase cases[] = {
      // 300 cm rising 60 mm; 2.5 % over 250 cm.
      {300, false, 60, "---", "2.00", "20.0", "50"},
      {250, true, 2.5L, "62.5", "---", "25.0", "40"},
      // The ratio is the length over the rise, to the nearest whole number.
      {100, false, 30, "---", "3.00", "30.0", "33"},
      {100, false, 15, "---", "1.50", "15.0", "67"},
      // No rise: a grade of zero and no ratio; an empty rise reads as zero.
      {300, false, 0, "---", "0.00", "0.0", "---"},
      {300, true, 0, "0.0", "---", "0.0", "---"},
      // No answer without a length above zero.
      {0, false, 60, "---", "---", "---", "---"},
      {-300, false, 60, "---", "---", "---", "---"},
      {0, true, 2.5L, "---", "---", "---", "---"},
  };
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << static_cast<double>(c.lengthCm) << " cm, " << static_cast<double>(c.typed)
                 << (c.percentTyped ? " %" : " mm"));
    const TGradeResult r = Grade(c.lengthCm, c.percentTyped, c.typed);
    EXPECT_EQ(Fixed(r.Rise, 1), c.rise);
    EXPECT_EQ(Fixed(r.Percent, 2), c.percent);
    EXPECT_EQ(Fixed(r.Permille, 1), c.permille);
    EXPECT_EQ(Fixed(r.Ratio, 0), c.ratio);
  }
}

TEST(Helix, GradeAndLengthOfATurn) {
  const struct {
    long double radiusCm;
    long double riseMm;
    const char* percent;
    const char* length;
  } cases[] = {
      {40, 80, "3.18", "251.3"}, {50, 100, "3.18", "314.2"}, {40, 0, "0.00", "251.3"},
      {0, 80, "---", "---"},     {-40, 80, "---", "---"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<double>(c.radiusCm) << " cm, "
                                    << static_cast<double>(c.riseMm) << " mm");
    const THelixResult r = Helix(c.radiusCm, c.riseMm);
    EXPECT_EQ(Fixed(r.Percent, 2), c.percent);
    EXPECT_EQ(Fixed(r.TurnLengthCm, 1), c.length);
  }
}

}  // namespace
