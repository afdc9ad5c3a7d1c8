// SPDX-License-Identifier: MIT
// LED series resistor.
#include "calculators/led.h"

#include <cmath>
#include <optional>

#include "calculators/result_text.h"
#include "valuefmt/qzstrings.h"

long double ForwardVoltage(int colorIndex) {
  if (colorIndex < 0 || colorIndex >= static_cast<int>(ForwardVoltageTable.size())) {
    return ForwardVoltageTable[kLedFallbackIndex];
  }
  return ForwardVoltageTable[colorIndex];
}

LedResult ComputeLed(int colorIndex, long double supply, bool lowPower, bool e24) {
  const long double difference = supply - ForwardVoltage(colorIndex);
  const long double current = lowPower ? LedLowPowerCurrent : LedNormalCurrent;
  long double resistor = difference / current;
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  // With a difference of 0 this is 0/0, NaN, which the formatter shows as nothing ("A").
  const long double resultingCurrent = difference / resistor;

  // A supply below the forward voltage leaves no voltage for a resistor to drop; an absurd one
  // gives a resistor too large to write.
  std::optional<std::string> resistorText;
  if (difference >= 0.0L) resistorText = Calculators::ShownWithSIPrefix("0.0", resistor);
  // The current is the one through the resistor, also when the resistor is too long to write.
  // Without a finite resistor, it is the current the LED is meant to run at: that is what the
  // unsnapped quotient gives, and the snapped one would divide by the 0 that E24 snapping makes
  // of a negative resistor, or by a resistor beyond the number range.
  const bool throughResistor = difference >= 0.0L && std::isfinite(resistor);
  const std::string currentText =
      QzStrings::FormatWithSIPrefix("0.0", throughResistor ? resultingCurrent : current) + "A";
  if (!resistorText) return {std::string(Calculators::kNoResult), currentText};
  return {*resistorText + "Ω", currentText};
}
