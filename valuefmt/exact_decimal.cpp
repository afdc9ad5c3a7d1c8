// SPDX-License-Identifier: MIT
// Exact decimal rounding of long double values, shared by the mask printer and fixed notation.
#include "valuefmt/exact_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace QzStrings::Detail {
namespace {

// True when magnitude (finite) lies exactly half-way between two multiples of 10^-decimals.
// With magnitude = odd * 2^e, magnitude * 10^decimals = odd * 5^decimals * 2^(e + decimals) is
// an integer and a half exactly when e = -(decimals + 1): when magnitude * 2^(decimals + 1) is an
// odd integer. That scaling is exact, or overflows for values far too large to hold a fraction.
bool IsExactHalf(long double magnitude, int decimals) {
  return std::fmod(std::ldexp(magnitude, decimals + 1), 2.0L) == 1.0L;
}

// Adds one unit in the last place to the digits in [first, last), skipping the point; a carry
// out of the first digit writes a "1" at first[-1] and returns first - 1.
char* Increment(char* first, char* last) {
  for (char* p = last; p != first;) {
    --p;
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      return first;
    }
    *p = '0';
  }
  *--first = '1';
  return first;
}

// |value| rounded to `decimals` places, exact halves away from zero, as "I" or "I.F": F of
// `decimals` digits, I at least "0". Written into buffer[0, kMaxFixedLength).
std::string_view RoundedText(long double value, int decimals, char* buffer) {
  const long double magnitude = std::fabs(value);
  // to_chars prints the exact value rounded to the digits asked for, but sends an exact half to
  // even. Such a half has exactly decimals + 1 decimals, the last one a 5: print them all, drop
  // the 5 and round up here. Any other value is no tie, and there both rules agree.
  const bool half = IsExactHalf(magnitude, decimals);
  char* first = buffer + 1;  // room for a carry out of the first digit
  char* last = std::to_chars(first, buffer + kMaxFixedLength, magnitude, std::chars_format::fixed,
                             decimals + (half ? 1 : 0))
                   .ptr;
  if (half) {
    last -= decimals == 0 ? 2 : 1;  // the 5, and the point when no decimal is kept
    first = Increment(first, last);
  }
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace

std::size_t WriteFixed(char* out, long double value, int decimals, int minIntegerDigits,
                       bool keepMinusOnZero) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  minIntegerDigits = std::clamp(minIntegerDigits, 0, kMaxMinIntegerDigits);
  char buffer[kMaxFixedLength];
  const std::string_view text = RoundedText(value, decimals, buffer);
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::string_view integer = text.substr(0, point);
  const std::string_view significant =
      integer.substr(std::min(integer.find_first_not_of('0'), integer.size()));
  const std::string_view fraction = text.substr(std::min(point + 1, text.size()));
  const bool isZero =
      significant.empty() && fraction.find_first_not_of('0') == std::string_view::npos;

  const int integerDigits = static_cast<int>(significant.size());
  int integerWidth = std::max(integerDigits, minIntegerDigits);
  if (integerWidth == 0 && decimals == 0) integerWidth = 1;  // never an empty number
  char* p = out;
  if (std::signbit(value) && (!isZero || keepMinusOnZero)) *p++ = '-';
  p = std::fill_n(p, integerWidth - integerDigits, '0');
  p = std::copy(significant.begin(), significant.end(), p);
  if (decimals > 0) {
    *p++ = kDecimalSeparator;
    p = std::copy(fraction.begin(), fraction.end(), p);
  }
  return static_cast<std::size_t>(p - out);
}

}  // namespace QzStrings::Detail
