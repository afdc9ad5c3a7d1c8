// SPDX-License-Identifier: MIT
// Rail code to rail height: the ten codes of CodeComboBox and the height they stand for.
#pragma once

#include <array>

#include "calculators/quantity.h"

namespace Calculators {

// Rail code / 100, by position in CodeComboBox (a code is the height in thousandths of an inch).
inline constexpr std::array<long double, 10> CodeFactors = {
    1.43L,  // "143"
    1.24L,  // "124"
    1.0L,   // "100"
    0.83L,  // "83"
    0.8L,   // "80"
    0.75L,  // "75"
    0.7L,   // "70"
    0.55L,  // "55"
    0.5L,   // "50"
    0.4L,   // "40"
};
static_assert(CodeFactors.size() == 10, "one factor per item of CodeComboBox");

// Entry used for an index outside the table, no selection (-1) included: code "100".
inline constexpr int kCodeFallbackIndex = 2;

// Height of rail code 100 in metres: 0.100 inch.
inline constexpr long double Code100Height = 0.00254L;

// Factor of list position index; 1 (code "100") for any index outside the table.
long double CodeFactor(int codeIndex);

struct TRailResult {
  TQuantity Height;  // metres
};

TRailResult RailHeight(int codeIndex);

}  // namespace Calculators
