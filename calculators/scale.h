// SPDX-License-Identifier: MIT
// Scale converter: the seventeen model scales and the size computed from the typed one.
#pragma once

#include <array>
#include <cstddef>

#include "calculators/quantity.h"

namespace Calculators {

// The ratio each item of ScaleComboBox names (real size / model size), by position, as a
// quotient of integers: 20.32 and 76.2 have no exact binary form, and a factor written as
// 1.0L / 76.2L would be rounded twice (76.2, then its inverse) and miss the nearest value.
struct TScaleRatio {
  long double numerator;
  long double denominator;
};
inline constexpr std::array<TScaleRatio, 17> ScaleRatios = {{
    {1, 1},     // "Aucune - (1/1)"
    {508, 25},  // " F - (1/20.32)"
    {45, 2},    // "II - (1/22.5)"
    {24, 1},    // " G - (1/24)"
    {32, 1},    // " I - (1/32)"
    {87, 2},    // " O - (FR, UK)(1/43.5)"
    {45, 1},    // " O - (G)(1/45)"
    {48, 1},    // " O - (US)(1/48)"
    {64, 1},    // " S - (1/64)"
    {381, 5},   // "OO - (1/76.2)"
    {87, 1},    // "HO - (1/87)"
    {120, 1},   // "TT - (1/120)"
    {148, 1},   // " N - (UK)(1/148)"
    {150, 1},   // " N - (JP)(1/150)"
    {160, 1},   // " N - (1/160)"
    {220, 1},   // " Z - (1/220)"
    {440, 1},   // " T - (1/440)"
}};

namespace Detail {
template <std::size_t N>
constexpr std::array<long double, N> Inverses(const std::array<TScaleRatio, N>& ratios) {
  std::array<long double, N> inverses{};
  for (std::size_t i = 0; i < N; ++i) inverses[i] = ratios[i].denominator / ratios[i].numerator;
  return inverses;
}
}  // namespace Detail

// Model size divided by real size, by position in ScaleComboBox: 1/N for an item ending in 1/N,
// the long double nearest to it (one rounding of a quotient of integers).
inline constexpr std::array<long double, ScaleRatios.size()> ScaleFactors =
    Detail::Inverses(ScaleRatios);
static_assert(ScaleFactors.size() == 17, "one factor per item of ScaleComboBox");

// Entry used for an index outside the table, no selection (-1) included: "Aucune - (1/1)".
inline constexpr int kScaleFallbackIndex = 0;

// Factor of list position index; 1 for any index outside the table.
long double ScaleFactor(int index);
// The ratio N of list position index (real size / model size), the long double nearest to it;
// 1 for any index outside the table.
long double ScaleRatio(int index);

// The two sizes of the scale tab. Only the one computed has a number: the other is typed.
struct TScaleResult {
  TQuantity Real;   // metres, computed from the model size (reduceMode true)
  TQuantity Model;  // millimetres, computed from the real size (reduceMode false)
};

// From the number read from the typed field: real metres to model millimetres (reduceMode
// false), or model millimetres to real metres (reduceMode true).
TScaleResult ScaleConvert(int scaleIndex, bool reduceMode, long double typed);

}  // namespace Calculators
