// QzStrings: engineering notation with SI prefixes and E24 snapping of resistances.
#pragma once

#include <string>
#include <string_view>

namespace QzStrings {

// Prints value / 10^(3k) with a "0"/"." mask, then " " and the SI prefix symbol.
// Returns "" for zero of either sign and for NaN; never more than 255 bytes.
std::string FormatWithSIPrefix(std::string_view mask, long double value);

// Smallest E24 value not below value taken to three significant digits; 0 when value <= 0.
// series is not consulted: every caller passes 24.
long double RoundToESeries(int series, long double value);

}  // namespace QzStrings
