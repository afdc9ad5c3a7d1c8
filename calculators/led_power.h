// SPDX-License-Identifier: MIT
// What the LED's series resistor dissipates, the power rating to buy, and its colour bands.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "calculators/led.h"

// A resistor's four colour bands (IEC 60062), each as the power of ten its colour stands for as
// a multiplier, which is also the digit it stands for: -2 silver, -1 gold, 0 black, 1 brown, 2
// red, 3 orange, 4 yellow, 5 green, 6 blue, 7 violet, 8 grey, 9 white.
using TBandColours = std::array<int, 4>;

// Texts of LedPowerUnitLabel, LedRatingUnitLabel and LedBandsLabel, and the bands drawn by
// LedBandsImage.
struct LedPowerResult {
  std::string power;                    // "189.4 mW", or "---" without a resistor
  std::string rating;                   // "½ W", or "---" without a resistor or above 5 W
  std::string bands;                    // "vert, bleu, marron, or", or "" without a code
  std::optional<TBandColours> colours;  // the same bands; none when the words are blank
};

// The four-band code of a resistance of two significant digits: digit, digit, multiplier from
// silver (x 0.01) to white (x 10^9), then gold (5 %). None for any other value (three digits,
// 100 GΩ and up, below 0.1 Ω, zero, negative, infinite or NaN).
std::optional<TBandColours> FourBandCode(long double ohms);

// The bands in words, first to last: "vert, bleu, marron, or".
std::string BandWords(const TBandColours& colours);

// The smallest usual power rating, 1/8 W to 10 W, of at least twice the dissipated power (a
// resistor run at half its rating stays cool enough); "---" above 5 W or for no number.
std::string PowerRating(long double watts);

// The resistor's power, rating and bands for the inputs ComputeLed was given and the texts it
// returned for them: with no resistor shown ("---", or the unit alone) the power and rating are
// "---" and the bands blank; the bands are given only for a value snapped to E24.
LedPowerResult ComputeLedPower(const LedResult& shown, int colorIndex, long double supply,
                               bool lowPower, bool e24);
