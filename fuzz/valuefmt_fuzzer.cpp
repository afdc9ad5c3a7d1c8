// SPDX-License-Identifier: MIT
// libFuzzer target: FormatWithSIPrefix, FormatFixed and RoundToESeries on any 80-bit pattern.
//
// Input: 10 bytes of long double bit pattern (NaNs, denormals, pseudo-denormals, unnormals,
// infinities all reachable), one byte of decimals for FormatFixed, then the mask.
// The printers are checked against a big-integer oracle that rounds on the exact binary value
// and prints no floating-point number (exact_decimal_oracle.h), so it shares nothing with the
// library printing the printers rely on.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/exact_decimal_oracle.h"
#include "valuefmt/fixed_notation.h"
#include "valuefmt/qzstrings.h"

namespace {

constexpr std::size_t kValueBytes = 10;
constexpr std::size_t kMaxTextBytes = 255;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "valuefmt fuzz check failed: %s\n", what);
  std::abort();
}

void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    constexpr std::uint32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kMinForLength[length] || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

// What the printers must produce, built independently of them: the oracle's digits of
// |value| * 10^decimals, laid out with the point, the padding and the sign.
std::string ReferenceFixed(long double value, int decimals, int minIntegerDigits,
                           bool keepMinusOnZero) {
  std::string digits = ExactDecimalOracle::RoundedDigits(value, decimals);
  const bool isZero = digits.empty();
  if (digits.size() < static_cast<std::size_t>(decimals)) {
    digits.insert(0, decimals - digits.size(), '0');
  }
  std::string integerPart = digits.substr(0, digits.size() - decimals);
  if (integerPart.size() < static_cast<std::size_t>(minIntegerDigits)) {
    integerPart.insert(0, minIntegerDigits - integerPart.size(), '0');
  }
  if (integerPart.empty() && decimals == 0) integerPart = "0";
  std::string text = (std::signbit(value) && (!isZero || keepMinusOnZero)) ? "-" : "";
  text += integerPart;
  if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
  return text;
}

// The prefix rows: row i divides by the long double nearest to 10^(3(i - 8)) (exact for
// positive powers) and starts there, except yocto, which reaches down to zero.
struct RefRow {
  long double power;
  const char* symbol;
};

std::array<RefRow, 17> ReferenceRows() {
  static constexpr const char* kSymbols[17] = {"y", "z", "a", "f", "p", "n", "\xC2\xB5", "m", "",
                                               "k", "M", "G", "T", "P", "E", "Z",        "Y"};
  std::array<RefRow, 17> rows{};
  for (int i = 0; i < 17; ++i) {
    const std::string text = "1e" + std::to_string(3 * (i - 8));
    std::from_chars(text.data(), text.data() + text.size(), rows[i].power);
    rows[i].symbol = kSymbols[i];
  }
  return rows;
}

void CheckFormatWithSIPrefix(std::string_view mask, long double raw, long double value) {
  const std::string result = QzStrings::FormatWithSIPrefix(mask, raw);
  Check(result.size() <= kMaxTextBytes, "FormatWithSIPrefix longer than 255 bytes");
  Check(IsValidUtf8(result), "FormatWithSIPrefix not valid UTF-8");
  const long double magnitude = std::fabs(value);
  if (!(magnitude > 0)) {
    Check(result.empty(), "zero or NaN not empty");
    return;
  }
  static const std::array<RefRow, 17> rows = ReferenceRows();
  int row = 0;
  while (row < 16 && magnitude >= rows[row + 1].power) ++row;
  if (std::isinf(magnitude)) Check(row == 16, "infinity not in the yotta row");

  int minIntegerDigits = 0;
  int decimals = 0;
  bool afterPoint = false;
  for (const char c : mask.substr(0, std::min(mask.size(), kMaxTextBytes))) {
    if (c == '0') ++(afterPoint ? decimals : minIntegerDigits);
    if (c == '.') afterPoint = true;
  }
  std::string expected;
  if (std::isinf(magnitude)) {
    expected = value < 0 ? "-\xE2\x88\x9E" : "\xE2\x88\x9E";
  } else {
    expected = ReferenceFixed(row == 8 ? value : value / rows[row].power, decimals,
                              minIntegerDigits, true);
  }
  expected += std::string(" ") + rows[row].symbol;
  const bool expectCut = expected.size() > kMaxTextBytes;
  if (expectCut) {
    std::size_t cut = kMaxTextBytes;
    while ((static_cast<unsigned char>(expected[cut]) & 0xC0) == 0x80) --cut;
    expected.resize(cut);
  }
  Check(result == expected, "FormatWithSIPrefix differs from the reference");
  bool cut = !expectCut;
  Check(QzStrings::FormatWithSIPrefix(mask, raw, cut) == result, "the two forms differ");
  Check(cut == expectCut, "FormatWithSIPrefix says cut where it is not, or the reverse");
}

void CheckFormatFixed(long double raw, long double value, int decimals) {
  const std::string result = QzStrings::FormatFixed(raw, decimals);
  if (!std::isfinite(value)) {
    Check(result == "---", "FormatFixed of a non-finite value is not ---");
    return;
  }
  Check(result == ReferenceFixed(value, decimals, 1, false), "FormatFixed differs");
}

bool IsE24Code(int code) {
  static constexpr int kCodes[] = {100, 110, 120, 130, 150, 160, 180, 200, 220, 240, 270, 300,
                                   330, 360, 390, 430, 470, 510, 560, 620, 680, 750, 820, 910};
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

void CheckRoundToESeries(long double raw, long double value) {
  const long double result = QzStrings::RoundToESeries(24, raw);
  if (!(value > 0)) {
    Check(result == 0 && !std::signbit(result), "non-positive or NaN does not give 0");
    return;
  }
  if (std::isinf(value)) {
    Check(std::isinf(result) && result > 0, "+infinity does not give +infinity");
    return;
  }
  constexpr long double kMax = std::numeric_limits<long double>::max();
  if (std::isinf(result)) {
    Check(result > 0 && value > kMax / 1.146L, "overflow to infinity below the top decade");
    return;
  }
  Check(result > 0 && std::isfinite(result), "snapped value not finite and positive");
  if (value < 1) {
    Check(result == 1, "a value below 1 does not give 1");
    return;
  }
  // At most the truncated hundredth below, at most the widest E24 gap (1.3 to 1.5) above.
  Check(result >= value * 0.9899L, "snapped far below the value");
  Check(result <= value * 1.146L, "snapped far above the value");

  // Three significant digits must be an E24 code, and the result that decimal number
  // rounded (at most twice: power, then product).
  char text[64];
  const auto printed =
      std::to_chars(text, text + sizeof text, result, std::chars_format::scientific, 2);
  Check(printed.ec == std::errc(), "to_chars failed");
  *printed.ptr = '\0';
  const int code = (text[0] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  Check(IsE24Code(code), "not an E24 value");
  long double decimal = 0;
  std::from_chars(text, printed.ptr, decimal);
  const int decade = std::atoi(text + 5);
  if (decade >= 2 && decade <= 25) {
    Check(result == decimal, "integer E24 value not exact");
  } else {
    const long double below = std::nextafter(std::nextafter(decimal, 0.0L), 0.0L);
    const long double above = std::nextafter(std::nextafter(decimal, kMax), kMax);
    Check(result >= below && result <= above, "E24 value off by more than two ulps");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  unsigned char bits[sizeof(long double)] = {};
  std::memcpy(bits, data, std::min(size, kValueBytes));
  long double raw = 0;
  std::memcpy(&raw, bits, sizeof raw);
  // The number the FPU sees: pseudo-denormals become their normal form, and encodings it
  // refuses (unnormals, pseudo-infinities, pseudo-NaNs) become NaN.
  volatile long double one = 1.0L;
  const long double value = raw * one;

  const int decimals = size > kValueBytes ? data[kValueBytes] : 1;
  const std::string_view mask =
      size > kValueBytes + 1
          ? std::string_view(reinterpret_cast<const char*>(data) + kValueBytes + 1,
                             size - kValueBytes - 1)
          : std::string_view("0.00");

  CheckFormatWithSIPrefix(mask, raw, value);
  CheckFormatFixed(raw, value, decimals);
  CheckRoundToESeries(raw, value);
  return 0;
}
