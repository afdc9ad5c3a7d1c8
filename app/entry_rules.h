// SPDX-License-Identifier: MIT
// The numeric entry fields' key filter and reading rule.
#pragma once

#include <optional>
#include <string_view>

namespace EntryRules {

// Filters one typed character (a Unicode code point): "," and "." become the decimal
// separator; digits, the separator and Backspace (8) pass; anything else becomes NUL, which
// drops the key press.
char32_t FilterKey(char32_t key);

// Texts longer than this are cut before they are read (a 32-character field in practice).
inline constexpr std::size_t kMaxReadBytes = 32;

struct TReading {
  bool special = false;  // empty text or a lone "-": the calculator decides what it means
  long double value = 0.0L;
};

// Reads a field's text: cut to kMaxReadBytes, then a special text or a number.
// A text that is not a number raises QzStrings::EConvertError.
TReading ReadNumber(std::string_view text);

// A count field (whole numbers from lowest to highest), while it is typed into: the count its
// text is ("3", "007"), or nullopt for a text that is not one yet (empty, "0", "21", "-3"),
// which leaves the count as it was.
std::optional<int> ReadCount(std::string_view text, int lowest, int highest);

// The count a count field's text becomes when the field is left: a whole number, signed or
// not, brought within range ("0" and "-3" the lowest, "21" the highest); any other text
// (empty, "abc", "3.7", "1e1", " 5 ") gives back the count held before.
int CountWhenLeft(std::string_view text, int held, int lowest, int highest);

}  // namespace EntryRules
