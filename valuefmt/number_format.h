// SPDX-License-Identifier: MIT
// The program's number format: its separators, used for reading numbers here and for writing
// them (exact_decimal), and the locale-free conversion of text to number with its error.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace QzStrings {

// Raised when a text is not a number; the message is shown as is by the error report.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The process-wide number format: fixed, never taken from the locale. The only place either
// separator is defined.
inline constexpr char kDecimalSeparator = '.';
inline constexpr char kThousandSeparator = ',';

// Converts a decimal text to long double, whatever the C library's locale says.
// Accepted, after blanks and control characters are trimmed at both ends: an optional sign,
// digits holding at most one decimal separator (at least one digit), and an optional exponent
// ("e"/"E", optional sign, digits). The result is the nearest long double, subnormal values
// included; a number of at most half the smallest one gives zero of its sign. A text with a
// thousands separator, any other text, and a number too large for long double raise
// EConvertError("\"<text>\" is an invalid float").
long double StrToFloat(std::string_view text);

}  // namespace QzStrings
