// SPDX-License-Identifier: MIT
// The LED resistor's rating to buy and its colour bands.
#include "calculators/led_power.h"

#include <cmath>

namespace Calculators {
namespace {

constexpr int kGold = -1;
constexpr int kLowestMultiplier = -2;  // silver
constexpr int kHighestMultiplier = 9;  // white

// The multipliers as powers of ten: positive ones exact, 0.1 and 0.01 the nearest values.
constexpr std::array<long double, 12> kMultipliers = {
    0.01L, 0.1L, 1.0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
};
static_assert(kMultipliers.size() == kHighestMultiplier - kLowestMultiplier + 1);

// A resistor run at no more than half its rating.
constexpr long double kDerating = 2.0L;

// An E24 value is its two digits times a power of ten, rounded once at most (the tenths and
// hundredths of an ohm): a quotient this close to a whole number is that number.
constexpr long double kSameValue = 1e-12L;

}  // namespace

std::optional<TBandColours> FourBandCode(long double ohms) {
  if (!std::isfinite(ohms) || ohms <= 0.0L) return std::nullopt;
  for (int exponent = kLowestMultiplier; exponent <= kHighestMultiplier; ++exponent) {
    const long double digits = ohms / kMultipliers[exponent - kLowestMultiplier];
    // Exactly one multiplier brings the value between 9.5 and 99.5.
    if (digits < 9.5L || digits >= 99.5L) continue;
    const long double whole = std::round(digits);
    if (std::fabs(digits - whole) > kSameValue * whole) return std::nullopt;
    const int number = static_cast<int>(whole);
    return TBandColours{number / 10, number % 10, exponent, kGold};
  }
  return std::nullopt;
}

TQuantity PowerRating(long double watts) {
  for (long double rating : kRatings) {
    if (rating >= kDerating * watts) return Number(rating);
  }
  if (std::isnan(watts)) return NoNumber();
  return Beyond(TLimit::kAboveLargestRating, kRatings.back() / kDerating);
}

}  // namespace Calculators
