// SPDX-License-Identifier: MIT
// Voltage and current regulators.
#include "calculators/regulator.h"

#include <optional>
#include <string>
#include <string_view>

#include "calculators/result_text.h"
#include "valuefmt/qzstrings.h"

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

GroupResult NoResult() {
  return {std::string(Calculators::kNoResult), std::string()};
}

// Both texts, or no result at all when either number cannot be shown.
GroupResult Shown(std::string_view mask, long double resistor, long double result,
                  const char* resultUnit) {
  const std::optional<std::string> resistorText = Calculators::ShownWithSIPrefix(mask, resistor);
  const std::optional<std::string> resultText = Calculators::ShownWithSIPrefix(mask, result);
  if (!resistorText || !resultText) return NoResult();
  return {*resistorText + "Ω", *resultText + resultUnit};
}

}  // namespace

GroupResult ComputeVoltageGroup(int regulatorIndex, const TRegulatorData& data,
                                std::optional<long double> volts, bool e24) {
  // A regulator cannot go below its own voltage; NaN fails the comparison too.
  if (!volts || *volts == 0.0L || !(*volts > data.RefVoltage)) return NoResult();
  const long double wanted = *volts;
  const bool fixed = IsFixedRegulator(regulatorIndex);

  // LM317: resistor from adjust pin to ground under AdjustResistor, pin current neglected.
  // 78xx: resistor from common pin to ground, lifted by the common-pin current.
  long double resistor = fixed ? (wanted - data.RefVoltage) / data.PinCurrent
                               : AdjustResistor * (wanted / data.RefVoltage - 1.0L);
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);

  // What the chosen resistor really gives; for the LM317 this adds the pin current back in.
  const long double obtained =
      fixed ? data.RefVoltage + data.PinCurrent * resistor
            : data.RefVoltage * (1.0L + resistor / AdjustResistor) + data.PinCurrent * resistor;
  return Shown("0.00", resistor, obtained, "V");
}

GroupResult ComputeCurrentGroup(const TRegulatorData& data, std::optional<long double> milliamps,
                                bool e24) {
  if (!milliamps || *milliamps == 0.0L) return NoResult();
  const long double wanted = *milliamps / 1000.0L;
  // The pin current alone already flows to the load: a current at or below it would need an
  // infinite or negative resistor.
  if (!(wanted > data.PinCurrent)) return NoResult();

  long double resistor = data.RefVoltage / (wanted - data.PinCurrent);
  if (e24) resistor = QzStrings::RoundToESeries(24, resistor);
  const long double obtained = data.RefVoltage / resistor + data.PinCurrent;
  return Shown("0.0", resistor, obtained, "A");
}
