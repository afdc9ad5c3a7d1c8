// SPDX-License-Identifier: MIT
// Locale-free conversion of text to number.
#include "valuefmt/number_format.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <new>
#include <string>

namespace QzStrings {
namespace {

bool IsBlankOrControl(unsigned char c) {
  return c <= ' ' || c == 0x7f;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the grammar in full; strtold_l alone would accept "inf", "nan", hex and a prefix.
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

  // Made once, never freed: strtold_l under it reads "." whatever locale gtk_init chose.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  if (cLocale == nullptr) throw std::bad_alloc();
  // After the grammar check strtold_l reads the whole text, correctly rounded; below the normal
  // range it gives the nearest subnormal value or zero, which are numbers, not errors (its
  // ERANGE there is ignored). An infinite result can only be an overflow: the grammar lets no
  // "inf" through.
  const std::string number(s);
  const long double value = strtold_l(number.c_str(), nullptr, cLocale);
  if (std::isinf(value)) Fail(text);
  return value;
}

}  // namespace QzStrings
