// SPDX-License-Identifier: MIT
// StrToFloat at the ends of long double's range: subnormal values, underflow to zero, overflow,
// each checked bit for bit against strtold_l in the "C" locale.
#include "valuefmt/number_format.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using QzStrings::StrToFloat;

enum class Outcome { kZero, kSubnormal, kNormal, kOverflow };

struct RangeCase {
  std::string text;
  Outcome outcome;
};

std::string Zeros(std::size_t count) {
  return std::string(count, '0');
}

// Half the smallest subnormal is 1.8226e-4951; halfway between the largest value and the next
// power of two, where overflow starts, is 1.18973149535723176505351e4932.
const RangeCase kRangeCases[] = {
    {"1e-4940", Outcome::kSubnormal},
    {"-1e-4940", Outcome::kSubnormal},
    {"3.6e-4951", Outcome::kSubnormal},  // the smallest subnormal
    {"1.83e-4951", Outcome::kSubnormal},
    {"1.82e-4951", Outcome::kZero},
    {"1e-4952", Outcome::kZero},
    {"1e-5000", Outcome::kZero},
    {"-1e-5000", Outcome::kZero},
    {"1e-99999999999999999999", Outcome::kZero},
    {"3.36e-4932", Outcome::kSubnormal},  // just below the smallest normal value
    {"3.3621031431120935063e-4932", Outcome::kNormal},
    {"1.18973e4932", Outcome::kNormal},
    {"1.189731495357231765053e4932", Outcome::kNormal},  // rounds down to the largest value
    {"1.189731495357231765054e4932", Outcome::kOverflow},
    {"1.2e4932", Outcome::kOverflow},
    {"-1.2e4932", Outcome::kOverflow},
    {"1e99999999999999999999", Outcome::kOverflow},
    {"0e99999", Outcome::kZero},
    {"0.0000000001e4940", Outcome::kNormal},
    // Leading zeros and long mantissas.
    {"0000000000000000001e-4940", Outcome::kSubnormal},
    {"+000.000001e-4934", Outcome::kSubnormal},
    {"12345678901234567890123456789012345678901234567890e-4990", Outcome::kSubnormal},
    {"0." + Zeros(4940) + "1", Outcome::kSubnormal},
    // Below the range with no exponent, or with a positive one: still zero, not an overflow.
    {"0." + Zeros(4960) + "1", Outcome::kZero},
    {"-0." + Zeros(5000) + "1e+10", Outcome::kZero},
    {"1" + Zeros(4932), Outcome::kNormal},
    {"1" + Zeros(4933), Outcome::kOverflow},
};

TEST(StrToFloatTest, GivesTheNearestLongDoubleAtTheEndsOfTheRange) {
  const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  ASSERT_NE(cLocale, nullptr);
  for (const RangeCase& c : kRangeCases) {
    SCOPED_TRACE("text: \"" + c.text.substr(0, 60) + "\" (" + std::to_string(c.text.size()) +
                 " bytes)");
    const long double reference = strtold_l(c.text.c_str(), nullptr, cLocale);
    if (c.outcome == Outcome::kOverflow) {
      EXPECT_TRUE(std::isinf(reference));
      EXPECT_THROW(StrToFloat(c.text), QzStrings::EConvertError);
      continue;
    }
    long double value = 0;
    ASSERT_NO_THROW(value = StrToFloat(c.text));
    // The 80 value bits; the padding bytes of long double are undefined.
    EXPECT_EQ(std::memcmp(&value, &reference, 10), 0) << value << " against " << reference;
    EXPECT_EQ(std::signbit(value), c.text[0] == '-');
    switch (c.outcome) {
      case Outcome::kZero:
        EXPECT_EQ(value, 0);
        break;
      case Outcome::kSubnormal:
        EXPECT_EQ(std::fpclassify(value), FP_SUBNORMAL);
        break;
      default:
        EXPECT_EQ(std::fpclassify(value), FP_NORMAL);
    }
  }
  freelocale(cLocale);
}

TEST(StrToFloatTest, SmallestAndLargestValuesExactly) {
  EXPECT_EQ(StrToFloat("3.6e-4951"), std::numeric_limits<long double>::denorm_min());
  EXPECT_EQ(StrToFloat("-3.6e-4951"), -std::numeric_limits<long double>::denorm_min());
  EXPECT_EQ(StrToFloat("1.189731495357231765053e4932"), std::numeric_limits<long double>::max());
}

}  // namespace
