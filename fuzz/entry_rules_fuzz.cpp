// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a field's text through the reading rule, and as typed
// characters through the key filter. Each outcome is checked against a grammar written out here
// a second time, independently of the reader, and each number against strtold_l in the "C"
// locale.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <locale.h>

#include "app/entry_rules.h"
#include "valuefmt/number_format.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "entry_rules fuzz check failed: %s; text (%zu bytes):", what, text.size());
  for (const char c : text) std::fprintf(stderr, " %02x", static_cast<unsigned char>(c));
  std::fprintf(stderr, "\n");
  std::abort();
}

// The grammar, from the rule's wording: after blanks and control characters are cut at both
// ends, an optional sign; digits with at most one "." among them, one digit at least; then
// optionally "e" or "E", an optional sign and one digit at least.
bool Trimmable(unsigned char c) {
  return c <= 0x20 || c == 0x7f;
}

std::string_view Trim(std::string_view s) {
  std::size_t begin = 0;
  std::size_t end = s.size();
  while (begin < end && Trimmable(static_cast<unsigned char>(s[begin]))) ++begin;
  while (end > begin && Trimmable(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(begin, end - begin);
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

bool MatchesGrammar(std::string_view s) {
  std::size_t at = 0;
  auto sign = [&] {
    if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  };
  sign();
  std::size_t digits = 0;
  std::size_t points = 0;
  while (at < s.size() && (Digit(s[at]) || s[at] == '.')) {
    (s[at] == '.' ? points : digits) += 1;
    ++at;
  }
  if (digits == 0 || points > 1) return false;
  if (at == s.size()) return true;
  if (s[at] != 'e' && s[at] != 'E') return false;
  ++at;
  sign();
  const std::size_t exponentStart = at;
  while (at < s.size() && Digit(s[at])) ++at;
  return at > exponentStart && at == s.size();
}

bool SameBits(long double a, long double b) {
  // The 80-bit value only: the 6 padding bytes of x86-64's long double are undefined.
  return std::memcmp(&a, &b, 10) == 0;
}

void CheckReading(std::string_view input) {
  const std::string_view cut = input.substr(0, EntryRules::kMaxReadBytes);
  bool failed = false;
  EntryRules::TReading reading;
  try {
    reading = EntryRules::ReadNumber(input);
  } catch (const QzStrings::EConvertError& error) {
    failed = true;
    // what() ends at a NUL; a field's text never holds one, fuzz input may.
    std::string message = "\"" + std::string(cut) + "\" is an invalid float";
    message.resize(std::strlen(message.c_str()));
    if (message != error.what()) Fail("error message is not the cut text in the pattern", input);
  }

  if (cut.empty() || cut == "-") {
    if (failed || !reading.special) Fail("empty or lone minus is not the special text", input);
    return;
  }
  if (!failed && reading.special) Fail("special text for another text", input);
  const std::string_view trimmed = Trim(cut);
  const bool grammar = cut.find(',') == std::string_view::npos && MatchesGrammar(trimmed);
  if (!grammar) {
    if (!failed) Fail("text outside the grammar was read as a number", input);
    return;
  }

  // In the grammar: a number, unless it is too large for long double. Below the normal range
  // strtold_l reports ERANGE, yet its subnormal value or zero is the number to read.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const std::string text(trimmed);
  const long double expected = strtold_l(text.c_str(), nullptr, cLocale);
  if (std::isinf(expected)) {
    if (!failed) Fail("a number beyond long double was read", input);
    return;
  }
  if (failed) Fail("text in the grammar failed", input);
  if (!SameBits(reading.value, expected)) Fail("value differs from strtold_l", input);
}

// What the filter must make of a typed character.
char32_t ExpectedKey(char32_t key) {
  if (key == U',' || key == U'.') return U'.';
  return key == U'\b' || (key >= U'0' && key <= U'9') ? key : U'\0';
}

// The key filter over every byte and every 32-bit value the input spells.
void CheckKeys(std::string_view input) {
  for (const char c : input) {
    const char32_t key = static_cast<unsigned char>(c);
    if (EntryRules::FilterKey(key) != ExpectedKey(key)) Fail("key filter on a byte", input);
  }
  for (std::size_t at = 0; at + 4 <= input.size(); at += 4) {
    char32_t key = 0;
    std::memcpy(&key, input.data() + at, 4);
    if (EntryRules::FilterKey(key) != ExpectedKey(key)) Fail("key filter", input.substr(at, 4));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckReading(input);
  CheckKeys(input);
  return 0;
}
