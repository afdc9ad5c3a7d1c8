// SPDX-License-Identifier: MIT
// The LED resistor's power, the rating to buy and its colour bands.
#include "calculators/led_power.h"

#include <cmath>
#include <string_view>

#include "calculators/result_text.h"
#include "valuefmt/qzstrings.h"

namespace {

// Colour names by band value + 2 (silver first), IEC 60062.
constexpr std::array<std::string_view, 12> kColourNames = {
    "argent", "or",   "noir", "marron", "rouge", "orange",
    "jaune",  "vert", "bleu", "violet", "gris",  "blanc",
};
static_assert(kColourNames.size() == 12, "silver and gold, then the ten digits");

constexpr int kGold = -1;
constexpr int kLowestMultiplier = -2;  // silver
constexpr int kHighestMultiplier = 9;  // white

// The multipliers as powers of ten: positive ones exact, 0.1 and 0.01 the nearest values.
constexpr std::array<long double, 12> kMultipliers = {
    0.01L, 0.1L, 1.0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
};
static_assert(kMultipliers.size() == kHighestMultiplier - kLowestMultiplier + 1);

// Ratings sold for through-hole resistors, in watts, with their texts.
struct TRating {
  long double watts;
  std::string_view text;
};
constexpr std::array<TRating, 8> kRatings = {{
    {0.125L, "⅛ W"},
    {0.25L, "¼ W"},
    {0.5L, "½ W"},
    {1.0L, "1 W"},
    {2.0L, "2 W"},
    {3.0L, "3 W"},
    {5.0L, "5 W"},
    {10.0L, "10 W"},
}};
static_assert(kRatings.size() == 8, "1/8 W to 10 W");

// A resistor run at no more than half its rating.
constexpr long double kDerating = 2.0L;

// An E24 value is its two digits times a power of ten, rounded once at most (the tenths and
// hundredths of an ohm): a quotient this close to a whole number is that number.
constexpr long double kSameValue = 1e-12L;

bool ShowsResistor(const LedResult& shown) {
  return shown.resistor != Calculators::kNoResult && shown.resistor != "Ω";
}

}  // namespace

std::optional<TBandColours> FourBandCode(long double ohms) {
  if (!std::isfinite(ohms) || ohms <= 0.0L) return std::nullopt;
  for (int exponent = kLowestMultiplier; exponent <= kHighestMultiplier; ++exponent) {
    const long double digits = ohms / kMultipliers[exponent - kLowestMultiplier];
    // Exactly one multiplier brings the value between 9.5 and 99.5.
    if (digits < 9.5L || digits >= 99.5L) continue;
    const long double whole = std::round(digits);
    if (std::fabs(digits - whole) > kSameValue * whole) return std::nullopt;
    const int number = static_cast<int>(whole);
    return TBandColours{number / 10, number % 10, exponent, kGold};
  }
  return std::nullopt;
}

std::string BandWords(const TBandColours& colours) {
  std::string words;
  for (int colour : colours) {
    if (!words.empty()) words += ", ";
    words += kColourNames[static_cast<std::size_t>(colour - kLowestMultiplier)];
  }
  return words;
}

std::string PowerRating(long double watts) {
  for (const TRating& rating : kRatings) {
    if (rating.watts >= kDerating * watts) return std::string(rating.text);
  }
  return std::string(Calculators::kNoResult);
}

LedPowerResult ComputeLedPower(const LedResult& shown, int colorIndex, long double supply,
                               bool lowPower, bool e24) {
  const std::string noResult(Calculators::kNoResult);
  if (!ShowsResistor(shown)) return {noResult, noResult, "", std::nullopt};
  // The difference, resistor and resulting current ComputeLed showed, by the same steps.
  const long double difference = supply - ForwardVoltage(colorIndex);
  long double resistor = difference / (lowPower ? LedLowPowerCurrent : LedNormalCurrent);
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  const long double watts = difference * (difference / resistor);

  LedPowerResult result;
  const std::optional<std::string> power = Calculators::ShownWithSIPrefix("0.0", watts);
  result.power = power ? *power + "W" : noResult;
  result.rating = power ? PowerRating(watts) : noResult;
  if (e24) result.colours = FourBandCode(resistor);
  if (result.colours) result.bands = BandWords(*result.colours);
  return result;
}
