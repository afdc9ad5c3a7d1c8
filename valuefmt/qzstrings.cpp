// SPDX-License-Identifier: MIT
// QzStrings: engineering notation with SI prefixes and E24 snapping of resistances.
#include "valuefmt/qzstrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "valuefmt/exact_decimal.h"

namespace QzStrings {
namespace {

// Texts taken and returned by this unit are at most this long.
constexpr std::size_t kMaxTextBytes = 255;

struct PrefixRow {
  long double lowerBound;     // inclusive; the row ends where the next one starts
  long double divisor;        // the scaled value is value / divisor
  std::string_view textName;  // key of the translatable text
  std::string_view text;      // "%s", a blank and the prefix symbol
};

// Bounds and divisors are powers of ten: positive ones exact, negative ones the reciprocal of
// the exact positive power rounded once, so that 10^-3 is the long double nearest to 0.001.
// Yocto reaches down to zero and yotta has no upper bound. The unprefixed row divides by 1,
// which leaves every value as it is.
constexpr std::array<PrefixRow, 17> kPrefixRows = {{
    {0.0L, 1.0L / 1e24L, "qzstrings.stryocto", "%s y"},
    {1.0L / 1e21L, 1.0L / 1e21L, "qzstrings.strzepto", "%s z"},
    {1.0L / 1e18L, 1.0L / 1e18L, "qzstrings.stratto", "%s a"},
    {1.0L / 1e15L, 1.0L / 1e15L, "qzstrings.strfemto", "%s f"},
    {1.0L / 1e12L, 1.0L / 1e12L, "qzstrings.strpico", "%s p"},
    {1.0L / 1e9L, 1.0L / 1e9L, "qzstrings.strnano", "%s n"},
    {1.0L / 1e6L, 1.0L / 1e6L, "qzstrings.strmicro", "%s \xC2\xB5"},  // U+00B5 MICRO SIGN
    {1.0L / 1e3L, 1.0L / 1e3L, "qzstrings.strmilli", "%s m"},
    {1.0L, 1.0L, "qzstrings.strunite", "%s "},
    {1e3L, 1e3L, "qzstrings.strkilo", "%s k"},
    {1e6L, 1e6L, "qzstrings.strmega", "%s M"},
    {1e9L, 1e9L, "qzstrings.strgiga", "%s G"},
    {1e12L, 1e12L, "qzstrings.strtera", "%s T"},
    {1e15L, 1e15L, "qzstrings.strpeta", "%s P"},
    {1e18L, 1e18L, "qzstrings.strexa", "%s E"},
    {1e21L, 1e21L, "qzstrings.strzeta", "%s Z"},
    {1e24L, 1e24L, "qzstrings.stryota", "%s Y"},
}};
static_assert(kPrefixRows.size() == 17);

// Number text of an infinite value, which falls into the yotta row.
constexpr std::string_view kInfinityText = "\xE2\x88\x9E";  // U+221E INFINITY

// E24 series of IEC 60063 as mantissa codes (hundredths), then 1000: the next decade's first.
constexpr std::array<int, 25> kE24Codes = {100, 110, 120, 130, 150, 160, 180, 200, 220,
                                           240, 270, 300, 330, 360, 390, 430, 470, 510,
                                           560, 620, 680, 750, 820, 910, 1000};
static_assert(kE24Codes.size() == 25);

// The decades below the table's first code: the reciprocals of 100 and 10, rounded once.
constexpr long double kHundredth = 1.0L / 100;
constexpr long double kTenth = 1.0L / 10;

// 10^0 .. 10^27: every one exact in a 64-bit mantissa (5^27 < 2^64).
constexpr std::array<long double, 28> kExactPowersOfTen = [] {
  std::array<long double, 28> powers{};
  long double power = 1.0L;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();
static_assert(kExactPowersOfTen.size() == 28);

// What the mask asks for. Only "0" digit positions and the first "." mean anything; other
// picture characters are ignored.
struct MaskLayout {
  int minIntegerDigits = 0;
  int decimals = 0;
};

MaskLayout ReadMask(std::string_view mask) {
  mask = mask.substr(0, std::min(mask.size(), kMaxTextBytes));
  MaskLayout layout;
  bool afterPoint = false;
  for (const char c : mask) {
    if (c == '0') {
      ++(afterPoint ? layout.decimals : layout.minIntegerDigits);
    } else if (c == '.') {
      afterPoint = true;
    }
  }
  return layout;
}

// Cuts text to at most maxBytes without splitting a UTF-8 character: a label refuses invalid
// UTF-8, so a character that does not fit whole is dropped whole.
void CutAtCharacterBoundary(std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return;
  std::size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
}

// 10^exponent for -2 <= exponent <= 4932: exact from 10^0 to 10^27, the nearest long double
// elsewhere.
long double PowerOfTenForDecade(int exponent) {
  if (exponent == -2) return kHundredth;
  if (exponent == -1) return kTenth;
  if (exponent < static_cast<int>(kExactPowersOfTen.size())) return kExactPowersOfTen[exponent];
  // from_chars rounds the decimal text once, correctly, whatever the locale.
  char text[8] = "1e";
  char* const end = std::to_chars(text + 2, text + sizeof text, exponent).ptr;
  long double power = 0;
  std::from_chars(text, end, power);
  return power;
}

}  // namespace

std::string FormatWithSIPrefix(std::string_view mask, long double value) {
  bool cut = false;
  return FormatWithSIPrefix(mask, value, cut);
}

std::string FormatWithSIPrefix(std::string_view mask, long double value, bool& cut) {
  cut = false;
  const long double magnitude = std::fabs(value);
  // Zero of either sign and NaN give nothing; so does any encoding the FPU refuses as an operand.
  if (!(magnitude > 0)) return {};
  // The row is chosen once, from the unrounded value: 999.96 with "0.0" stays "1000.0 ".
  const auto row =
      std::upper_bound(kPrefixRows.begin() + 1, kPrefixRows.end(), magnitude,
                       [](long double m, const PrefixRow& r) { return m < r.lowerBound; }) -
      1;

  char number[Detail::kMaxFixedLength];
  std::size_t numberLength = 0;
  if (std::isinf(magnitude)) {
    if (value < 0) number[numberLength++] = '-';
    numberLength =
        std::copy(kInfinityText.begin(), kInfinityText.end(), number + numberLength) - number;
  } else {
    const MaskLayout layout = ReadMask(mask);
    numberLength = Detail::WriteFixed(number, value / row->divisor, layout.decimals,
                                      layout.minIntegerDigits, true);
  }

  const std::size_t placeholder = row->text.find("%s");
  cut = row->text.size() - 2 + numberLength > kMaxTextBytes;
  std::string result;
  result.reserve(std::min(row->text.size() + numberLength, kMaxTextBytes + 1));
  result.append(row->text.substr(0, placeholder));
  // Bytes past the 255th are cut anyway: the longest numbers (yotta row) stop there.
  result.append(number, std::min(numberLength, kMaxTextBytes + 1 - result.size()));
  result.append(row->text.substr(placeholder + 2));
  CutAtCharacterBoundary(result, kMaxTextBytes);
  return result;
}

long double RoundToESeries(int /*series*/, long double value) {
  // Zero, negative and NaN (and encodings the FPU refuses) give 0.
  if (!(value > 0)) return 0;
  // +infinity has no decade: returned as it is, as an unsnapped infinite resistance would be.
  if (std::isinf(value)) return value;
  int exponent = -2;
  while (value >= 10) {
    value /= 10;
    ++exponent;
  }
  // value < 10, so the code is at most 999; truncated before it is snapped.
  const int code = std::min(static_cast<int>(value * 100), kE24Codes.back());
  const int snapped = *std::lower_bound(kE24Codes.begin(), kE24Codes.end(), code);
  return snapped * PowerOfTenForDecade(exponent);
}

}  // namespace QzStrings
