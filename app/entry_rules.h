// SPDX-License-Identifier: MIT
// The numeric entry fields' key filter and reading rule.
#pragma once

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

}  // namespace EntryRules
