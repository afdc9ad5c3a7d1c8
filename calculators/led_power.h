// SPDX-License-Identifier: MIT
// A resistor's power rating to buy (the LED and current-source resistors) and its colour
// bands.
#pragma once

#include <array>
#include <optional>

#include "calculators/quantity.h"

namespace Calculators {

// A resistor's four colour bands (IEC 60062), each as the power of ten its colour stands for as
// a multiplier, which is also the digit it stands for: -2 silver, -1 gold, 0 black, 1 brown, 2
// red, 3 orange, 4 yellow, 5 green, 6 blue, 7 violet, 8 grey, 9 white.
using TBandColours = std::array<int, 4>;

// The four-band code of a resistance of two significant digits: digit, digit, multiplier from
// silver (x 0.01) to white (x 10^9), then gold (5 %). None for any other value (three digits,
// 100 GΩ and up, below 0.1 Ω, zero, negative, infinite or NaN).
std::optional<TBandColours> FourBandCode(long double ohms);

// Ratings sold for through-hole resistors, in watts.
inline constexpr std::array<long double, 8> kRatings = {0.125L, 0.25L, 0.5L, 1.0L,
                                                        2.0L,   3.0L,  5.0L, 10.0L};
static_assert(kRatings.size() == 8, "1/8 W to 10 W");

// The smallest of kRatings of at least twice the dissipated power (a resistor run at half its
// rating stays cool enough); none above 5 W or for no number.
TQuantity PowerRating(long double watts);

}  // namespace Calculators
