// SPDX-License-Identifier: MIT
// Voltage and current regulators.
#include "calculators/regulator.h"

#include <cmath>

#include "calculators/led_power.h"
#include "valuefmt/qzstrings.h"

namespace Calculators {

std::array<TRegulatorData, 10> RegulatorTable{};

void FillRegulatorTable() {
  RegulatorTable = kRegulatorData;
}

TRegulatorData SelectRegulator(int index) {
  if (index < 1 || index >= static_cast<int>(RegulatorTable.size())) {
    return RegulatorTable[kRegulatorFallbackIndex];
  }
  return RegulatorTable[index];
}

namespace {

bool IsFixedRegulator(int regulatorIndex) {
  return regulatorIndex >= 1 && regulatorIndex < static_cast<int>(kRegulatorData.size());
}

}  // namespace

TRegulatorResult ComputeVoltageGroup(int regulatorIndex, const TRegulatorData& data,
                                     std::optional<long double> volts, bool e24) {
  TRegulatorResult result;
  if (!volts || *volts == 0.0L) return result;
  // A regulator cannot go below its own voltage; NaN fails the comparison too.
  if (!(*volts > data.RefVoltage)) {
    result.VoltageResistor = Beyond(TLimit::kNotAboveOwnVoltage, data.RefVoltage);
    return result;
  }
  const long double wanted = *volts;
  const bool fixed = IsFixedRegulator(regulatorIndex);

  // LM317: resistor from adjust pin to ground under AdjustResistor, pin current neglected.
  // 78xx: resistor from common pin to ground, lifted by the common-pin current.
  long double resistor = fixed ? (wanted - data.RefVoltage) / data.PinCurrent
                               : AdjustResistor * (wanted / data.RefVoltage - 1.0L);
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  // A voltage so large that its resistor leaves the number range.
  if (!std::isfinite(resistor)) return result;

  // What the chosen resistor really gives; for the LM317 this adds the pin current back in.
  const long double obtained =
      fixed ? data.RefVoltage + data.PinCurrent * resistor
            : data.RefVoltage * (1.0L + resistor / AdjustResistor) + data.PinCurrent * resistor;
  result.VoltageResistor = Number(resistor);
  result.Voltage = Number(obtained);
  // The input must stay the dropout above the output; a part that cannot take that much input
  // cannot give this output at all.
  const long double minimumInput = obtained + data.DropoutVoltage;
  result.MinInputVoltage = minimumInput <= data.MaxInputVoltage
                               ? Number(minimumInput)
                               : Beyond(TLimit::kInputAboveMaximum, data.MaxInputVoltage);
  return result;
}

TRegulatorResult ComputeCurrentGroup(const TRegulatorData& data,
                                     std::optional<long double> milliamps, bool e24) {
  TRegulatorResult result;
  if (!milliamps || *milliamps == 0.0L) return result;
  const long double wanted = *milliamps / 1000.0L;
  // The pin current alone already flows to the load: a current at or below it would need an
  // infinite or negative resistor.
  if (!(wanted > data.PinCurrent)) {
    result.CurrentResistor = result.ResistorPower = result.ResistorRating =
        Beyond(TLimit::kNotAbovePinCurrent, data.PinCurrent);
    return result;
  }

  long double resistor = data.RefVoltage / (wanted - data.PinCurrent);
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  // Zero only from a table not filled yet, whose regulator holds no voltage.
  if (!(resistor > 0.0L) || !std::isfinite(resistor)) return result;
  result.CurrentResistor = Number(resistor);
  result.Current = Number(data.RefVoltage / resistor + data.PinCurrent);
  // The regulator holds its reference voltage across the resistor, whatever the load.
  result.ResistorPower = Number(data.RefVoltage * data.RefVoltage / resistor);
  result.ResistorRating = PowerRating(result.ResistorPower.value);
  return result;
}

}  // namespace Calculators
