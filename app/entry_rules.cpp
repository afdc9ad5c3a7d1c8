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

namespace {

// A text of digits only, at least one, as a number no larger than limit + 1 (a longer number
// cannot overflow, and is beyond any count anyway); nullopt for any other text.
std::optional<long long> Digits(std::string_view text, long long limit) {
  if (text.empty()) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    if (value <= limit) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<int> ReadCount(std::string_view text, int lowest, int highest) {
  const std::optional<long long> value = Digits(text, highest);
  if (!value || *value < lowest || *value > highest) return std::nullopt;
  return static_cast<int>(*value);
}

int CountWhenLeft(std::string_view text, int held, int lowest, int highest) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  const std::optional<long long> value = Digits(text, highest);
  if (!value) return held;
  if (negative || *value < lowest) return lowest;
  return *value > highest ? highest : static_cast<int>(*value);
}

}  // namespace EntryRules
