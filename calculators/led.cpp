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

TLedResult ComputeLed(int colorIndex, long double supply, bool lowPower, bool e24, int count) {
  // One LED: exactly supply - forward voltage, as 1 x the voltage is the voltage.
  const long double difference =
      supply - static_cast<long double>(count) * ForwardVoltage(colorIndex);
  const long double current = lowPower ? LedLowPowerCurrent : LedNormalCurrent;
  long double resistor = difference / current;
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  // With a difference of 0 this is 0/0, NaN.
  const long double resultingCurrent = difference / resistor;

  TLedResult result;
  // A supply below the LEDs' voltage leaves no voltage for a resistor to drop.
  const bool hasResistor = difference >= 0.0L;
  if (hasResistor) result.Resistor = Number(resistor);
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
