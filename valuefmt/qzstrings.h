// SPDX-License-Identifier: MIT
// QzStrings: engineering notation with SI prefixes and E24 snapping of resistances.
#pragma once

#include <string>
#include <string_view>

namespace QzStrings {

// Prints value / 10^(3k) with a "0"/"." mask, then " " and the SI prefix symbol.
// Returns "" for zero of either sign and for NaN; never more than 255 bytes.
// Mask: decimals = "0"s after the first ".", minimum integer digits = "0"s before it; other
// picture characters are ignored. Exact halves round away from zero; the text is locale-free.
// The 255-byte cut never splits a UTF-8 character. Infinities print as "∞ Y" and "-∞ Y".
std::string FormatWithSIPrefix(std::string_view mask, long double value);
// The same, and whether the 255-byte cut took anything off: only far into the yotta row, where
// the digits left lose their prefix and read as another number.
std::string FormatWithSIPrefix(std::string_view mask, long double value, bool& cut);

// Smallest E24 value not below value taken to three significant digits; 0 when value <= 0.
// series is not consulted: every caller passes 24. +infinity is returned unchanged; a finite
// value whose snapped result exceeds the largest long double gives +infinity.
long double RoundToESeries(int series, long double value);

}  // namespace QzStrings
