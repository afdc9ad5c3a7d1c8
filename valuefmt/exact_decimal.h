// SPDX-License-Identifier: MIT
// Exact decimal rounding of long double values, shared by the mask printer and fixed notation.
#pragma once

#include <cstddef>

#include "valuefmt/number_format.h"

namespace QzStrings::Detail {

// Decimal places accepted by WriteFixed; a 255-byte mask cannot ask for more.
inline constexpr int kMaxDecimals = 255;
// Leading zeros a mask can ask for ("000.0"): bounded by the same 255 bytes.
inline constexpr int kMaxMinIntegerDigits = 255;
// Room for the longest text WriteFixed can produce: sign, the 4933 integer digits of the largest
// long double (5188 digits with 255 decimals), the point, and padding zeros.
inline constexpr std::size_t kMaxFixedLength = 5456;

// Writes `value` (finite) in fixed notation into out[0, kMaxFixedLength) and returns the length:
// rounded to `decimals` places with exact halves away from zero; at least `minIntegerDigits`
// integer digits (padded with zeros), at least one digit in all; the point only when
// decimals > 0; no thousands separators. A negative value keeps its "-" when it rounds to zero
// only if keepMinusOnZero. Exact at every magnitude, locale-free; decimals and minIntegerDigits
// are clamped to [0, kMaxDecimals] and [0, kMaxMinIntegerDigits].
std::size_t WriteFixed(char* out, long double value, int decimals, int minIntegerDigits,
                       bool keepMinusOnZero);

}  // namespace QzStrings::Detail
