// SPDX-License-Identifier: MIT
// LED series resistor: forward voltages, the two LED currents and the two result texts.
#pragma once

#include <array>
#include <string>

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

// Texts of LedResistorUnitLabel and LedCurrentUnitLabel.
struct LedResult {
  std::string resistor;  // "560.0 Ω", "Ω" for a zero resistor, or "---"
  std::string current;   // "18.4 mA", or "A" when the current is undefined
};

// supply: volts, already read (an empty or "-" text counts as 0). lowPower: 2 mA instead of
// 20 mA. e24: snap the resistor to E24 and give the current that the snapped resistor lets flow.
LedResult ComputeLed(int colorIndex, long double supply, bool lowPower, bool e24);
