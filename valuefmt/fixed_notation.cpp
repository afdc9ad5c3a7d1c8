// SPDX-License-Identifier: MIT
// Fixed notation with a set number of decimals, for the scale converter's result fields.
#include "valuefmt/fixed_notation.h"

#include <cmath>
#include <limits>

#include "valuefmt/exact_decimal.h"

namespace QzStrings {

std::string FormatFixed(long double value, int decimals) {
  // Infinities, NaN and encodings the FPU refuses as operands have no digits to show.
  if (!(std::fabs(value) <= std::numeric_limits<long double>::max())) return "---";
  char text[Detail::kMaxFixedLength];
  return std::string(text, Detail::WriteFixed(text, value, decimals, 1, false));
}

}  // namespace QzStrings
