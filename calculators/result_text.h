// SPDX-License-Identifier: MIT
// Result texts shared by the LED and regulator calculators: the no-result marker and a guard
// that keeps unusable numbers out of the labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Calculators {

// Written into a resistor label when there is no resistor to recommend.
inline constexpr std::string_view kNoResult = "---";

// FormatWithSIPrefix(mask, value), or nullopt when the value cannot be shown honestly: an
// infinity or NaN, or a magnitude so large that the formatter had to cut its text (the cut
// drops the SI prefix, so the digits left would read as a wrong number). A text of exactly
// 255 bytes is whole and is shown.
std::optional<std::string> ShownWithSIPrefix(std::string_view mask, long double value);

}  // namespace Calculators
