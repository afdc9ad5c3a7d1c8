// SPDX-License-Identifier: MIT
// LED series resistor.
#include "calculators/led.h"

#include <cmath>

#include "calculators/led_power.h"
#include "valuefmt/qzstrings.h"

namespace Calculators {

long double ForwardVoltage(int colorIndex) {
  if (colorIndex < 0 || colorIndex >= static_cast<int>(ForwardVoltageTable.size())) {
    return ForwardVoltageTable[kLedFallbackIndex];
  }
  return ForwardVoltageTable[colorIndex];
}

long double SeriesForwardVoltage(int colorIndex, int count) {
  // The voltages are whole tenths of a volt. Summed as tenths, exactly, and divided once by ten,
  // they give the number a typed supply of that sum reads as, so that supply leaves exactly 0 V
  // as one LED on its own voltage does. count x the table's voltage would carry its binary
  // error count times, a few units of the last place off the typed supply.
  const long long tenths = std::llround(ForwardVoltage(colorIndex) * 10.0L);
  return static_cast<long double>(static_cast<long long>(count) * tenths) / 10.0L;
}

TLedResult ComputeLed(int colorIndex, long double supply, bool lowPower, bool e24, int count) {
  const long double difference = supply - SeriesForwardVoltage(colorIndex, count);
  const long double current = lowPower ? LedLowPowerCurrent : LedNormalCurrent;
  long double resistor = difference / current;
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  // With a difference of 0 this is 0/0, NaN.
  const long double resultingCurrent = difference / resistor;

  TLedResult result;
  // A supply below the LEDs' voltage leaves no voltage for a resistor to drop.
  const bool hasResistor = difference >= 0.0L;
  if (hasResistor) {
    result.Resistor = Number(resistor);
  } else if (supply > 0.0L) {
    // A supply was given (an empty one reads as 0 V) and falls short: neither a resistor nor
    // what it would dissipate.
    result.Resistor = result.Power = result.Rating =
        Beyond(TLimit::kSupplyTooLow, static_cast<long double>(count));
  }
  // The current is the one through the resistor. Without a finite resistor, it is the current
  // the LED is meant to run at: that is what the unsnapped quotient gives, and the snapped one
  // would divide by the 0 that E24 snapping makes of a negative resistor, or by a resistor
  // beyond the number range.
  const bool throughResistor = hasResistor && std::isfinite(resistor);
  result.Current = Number(throughResistor ? resultingCurrent : current);
  // A zero resistor (the supply equals the LED's voltage) dissipates nothing worth buying for.
  if (throughResistor && resistor != 0.0L) {
    result.Power = Number(difference * (difference / resistor));
    result.Rating = PowerRating(result.Power.value);
    if (e24) result.Bands = Number(resistor);
  }
  return result;
}

}  // namespace Calculators
