// SPDX-License-Identifier: MIT
// LED series resistor: forward voltages, the two LED currents, and the resistor with what it
// lets flow, dissipates and is bought as.
#pragma once

#include <array>

#include "calculators/quantity.h"

namespace Calculators {

// Forward voltage in volts, by position in LedColorComboBox; each matches its item's text.
inline constexpr std::array<long double, 9> ForwardVoltageTable = {
    1.6L,  // "Infra-rouge (1.6V)"
    1.7L,  // "Rouge (1.7V)"
    2.0L,  // "Orange (2.0V)"
    2.1L,  // "Jaune (2.1V)"
    2.3L,  // "Verte (2.3V)"
    2.6L,  // "Bleue (2.6V)"
    2.8L,  // "Violet (2.8V)"
    3.1L,  // "Ultra-violet (3.1V)"
    3.5L,  // "Blanc (3.5V)"
};
static_assert(ForwardVoltageTable.size() == 9, "one voltage per item of LedColorComboBox");

// Entry used for an index outside the table, no selection (-1) included: red.
inline constexpr int kLedFallbackIndex = 1;

// Operating currents in amperes: a standard LED and a low-power one.
inline constexpr long double LedNormalCurrent = 0.02L;
inline constexpr long double LedLowPowerCurrent = 0.002L;

// Forward voltage of list position colorIndex; the red one for any index outside the table.
long double ForwardVoltage(int colorIndex);

// Forward voltage of count LEDs of that colour in series: the nearest number to their decimal
// sum (3 x 2.1 V: 6.3 V), as a supply typed as that sum reads. One LED: ForwardVoltage.
long double SeriesForwardVoltage(int colorIndex, int count);

// The LED tab's results.
struct TLedResult {
  // Ohms, snapped to E24 when asked; none when the supply is below the LED's voltage. Zero when
  // it equals it, infinite when the supply is beyond the number range.
  TQuantity Resistor;
  // Amperes: through the resistor; without a finite resistor, the current the LED is meant to
  // run at. NaN (no current defined) when the supply equals the LED's voltage.
  TQuantity Current;
  // Watts the resistor dissipates; none without a finite resistor above zero.
  TQuantity Power;
  // Watts of the rating to buy for that power; none without a power, or above the largest.
  TQuantity Rating;
  // Ohms whose four colour bands are shown: the resistor, when it is snapped to E24.
  TQuantity Bands;
};

// supply: volts, already read (an empty or "-" text counts as 0). lowPower: 2 mA instead of
// 20 mA. e24: snap the resistor to E24, and give what the snapped resistor lets flow. count:
// LEDs of that colour in series with the one resistor, whose forward voltages add up; every
// result follows from the voltage the supply has left over them.
TLedResult ComputeLed(int colorIndex, long double supply, bool lowPower, bool e24, int count = 1);

}  // namespace Calculators
