// SPDX-License-Identifier: MIT
// Locale-free conversion of text to number.
#include "platform/number_format.h"

#include <charconv>
#include <cmath>

namespace Platform {
namespace {

bool IsBlankOrControl(unsigned char c) { return c <= ' ' || c == 0x7f; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the grammar in full; std::from_chars alone would accept "inf", "nan" and hex.
bool IsDecimalNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits = true;
    } else if (s[i] == kDecimalSeparator && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (!IsDigit(s[i])) return false;
    }
  }
  return i == s.size();
}

[[noreturn]] void Fail(std::string_view text) {
  throw EConvertError("\"" + std::string(text) + "\" is an invalid float");
}

}  // namespace

long double StrToFloat(std::string_view text) {
  if (text.find(kThousandSeparator) != std::string_view::npos) Fail(text);
  std::string_view s = text;
  while (!s.empty() && IsBlankOrControl(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && IsBlankOrControl(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (!IsDecimalNumber(s)) Fail(text);

  // from_chars takes no "+" and is correctly rounded and locale-free for long double.
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long double value = 0.0L;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow has no extended value, so the text is no number for us.
    bool overflow = false;
    std::size_t e = s.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < s.size() && s[e + 1] != '-') overflow = true;
    if (e == std::string_view::npos) overflow = true;
    if (overflow) Fail(text);
    value = 0.0L;
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    Fail(text);
  }
  return negative ? -value : value;
}

}  // namespace Platform
