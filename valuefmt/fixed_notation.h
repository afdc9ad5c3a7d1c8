// SPDX-License-Identifier: MIT
// Fixed notation with a set number of decimals, for the scale converter's result fields.
#pragma once

#include <string>

namespace QzStrings {

// value with exactly `decimals` decimals (clamped to 0..255): rounded to nearest, exact halves
// away from zero; "." as separator, no thousands separators, at least one integer digit, and
// no "-" on a result that prints as zero (-0.0001 with 1 decimal is "0.0"). Every integer digit
// is printed, so the text grows with the magnitude (the largest long double has 4933).
// Infinities and NaN give the no-result marker "---". Never reads the locale.
std::string FormatFixed(long double value, int decimals);

}  // namespace QzStrings
