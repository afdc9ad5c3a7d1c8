// SPDX-License-Identifier: MIT
// Scale converter: the fifteen model scales and the size computed from the typed one.
#pragma once

#include <array>

#include "calculators/quantity.h"

namespace Calculators {

// Model size divided by real size, by position in ScaleComboBox; 1/N for an item ending in 1/N,
// the long double nearest to it. N is exact in binary, or the quotient is of integers: 1/76.2
// written as 1.0L / 76.2L rounds twice and misses by one unit in the last place.
inline constexpr std::array<long double, 15> ScaleFactors = {
    1.0L,           // "Aucune - (1/1)"
    25.0L / 508,    // " F - (1/20.32)"
    1.0L / 22.5L,   // "II - (1/22.5)"
    1.0L / 24.0L,   // " G - (1/24)"
    1.0L / 32.0L,   // " I - (1/32)"
    1.0L / 43.5L,   // " O - (FR, UK)(1/43.5)"
    1.0L / 45.0L,   // " O - (G)(1/45)"
    1.0L / 48.0L,   // " O - (US)(1/48)"
    1.0L / 64.0L,   // " S - (1/64)"
    5.0L / 381,     // "OO - (1/76.2)"
    1.0L / 87.0L,   // "HO - (1/87)"
    1.0L / 120.0L,  // "TT - (1/120)"
    1.0L / 160.0L,  // " N - (1/160)"
    1.0L / 220.0L,  // " Z - (1/220)"
    1.0L / 440.0L,  // " T - (1/440)"
};
static_assert(ScaleFactors.size() == 15, "one factor per item of ScaleComboBox");

// Entry used for an index outside the table, no selection (-1) included: "Aucune - (1/1)".
inline constexpr int kScaleFallbackIndex = 0;

// Factor of list position index; 1 for any index outside the table.
long double ScaleFactor(int index);

// The two sizes of the scale tab. Only the one computed has a number: the other is typed.
struct TScaleResult {
  TQuantity Real;   // metres, computed from the model size (reduceMode true)
  TQuantity Model;  // millimetres, computed from the real size (reduceMode false)
};

// From the number read from the typed field: real metres to model millimetres (reduceMode
// false), or model millimetres to real metres (reduceMode true).
TScaleResult ScaleConvert(int scaleIndex, bool reduceMode, long double typed);

}  // namespace Calculators
