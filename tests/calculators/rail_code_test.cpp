// SPDX-License-Identifier: MIT
// Rail code to rail height: every code of the list and the fall-back for an index outside it.
#include "calculators/rail_code.h"

#include <gtest/gtest.h>

#include "tests/calculators/shown_texts.h"

namespace {

using namespace Calculators;

TEST(RailHeightText, EveryCodeOfTheList) {
  // The height in mm is code x 0.0254, shown with two decimals and the milli prefix.
  const char* const expected[] = {
      "3.63 mm",  // 143: 3.6322
      "3.15 mm",  // 124: 3.1496
      "2.54 mm",  // 100
      "2.11 mm",  // 83: 2.1082
      "2.03 mm",  // 80: 2.032
      "1.91 mm",  // 75: 1.905, whose nearest extended value lies above the half
      "1.78 mm",  // 70: 1.778
      "1.40 mm",  // 55: 1.397, trailing zero kept
      "1.27 mm",  // 50
      "1.02 mm",  // 40: 1.016
  };
  static_assert(sizeof expected / sizeof expected[0] == CodeFactors.size());
  for (int index = 0; index < static_cast<int>(CodeFactors.size()); ++index) {
    SCOPED_TRACE(index);
    EXPECT_EQ(ShownTexts::RailHeight(index), expected[index]);
  }
}

TEST(RailHeightText, IndexOutsideTheListIsCode100) {
  for (int index : {-1, -2, 10, 11, 1000}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(CodeFactor(index), 1.0L);
    EXPECT_EQ(ShownTexts::RailHeight(index), "2.54 mm");
  }
}

}  // namespace
