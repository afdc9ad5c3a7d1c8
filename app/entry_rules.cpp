// SPDX-License-Identifier: MIT
// The numeric entry fields' key filter and reading rule.
#include "app/entry_rules.h"

#include "valuefmt/number_format.h"

namespace EntryRules {

char32_t FilterKey(char32_t key) {
  if (key == U',' || key == U'.') key = static_cast<char32_t>(QzStrings::kDecimalSeparator);
  const bool accepted = key == U'\b' || (key >= U'0' && key <= U'9') || key == U'.' ||
                        key == static_cast<char32_t>(QzStrings::kDecimalSeparator);
  return accepted ? key : U'\0';
}

TReading ReadNumber(std::string_view text) {
  text = text.substr(0, kMaxReadBytes);
  if (text.empty() || text == "-") return {true, 0.0L};
  return {false, QzStrings::StrToFloat(text)};
}

}  // namespace EntryRules
