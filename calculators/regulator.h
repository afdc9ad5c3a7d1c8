// SPDX-License-Identifier: MIT
// Voltage and current regulators: the LM317 and 78xx data and the numbers of both groups.
#pragma once

#include <array>
#include <optional>

#include "calculators/quantity.h"

namespace Calculators {

// Data of one regulator; volts and amperes.
struct TRegulatorData {
  long double MaxInputVoltage;  // highest input the part takes
  long double RefVoltage;       // output to adjust pin (LM317) or common pin (78xx)
  long double PinCurrent;       // current leaving the adjust or common pin
  long double DropoutVoltage;   // least input-output difference at which it still regulates
};

// Constant source of RegulatorTable, by position in RegulComboBox.
inline constexpr std::array<TRegulatorData, 10> kRegulatorData = {{
    {40.0L, 1.25L, 0.00005L, 3.0L},  // LM317
    {35.0L, 5.0L, 0.005L, 2.0L},     // LM7805
    {35.0L, 6.0L, 0.005L, 2.0L},     // LM7806
    {35.0L, 8.0L, 0.005L, 2.0L},     // LM7808
    {35.0L, 9.0L, 0.005L, 2.0L},     // LM7809
    {35.0L, 10.0L, 0.0051L, 2.0L},   // LM7810
    {35.0L, 12.0L, 0.0051L, 2.0L},   // LM7812
    {35.0L, 15.0L, 0.0052L, 2.0L},   // LM7815
    {35.0L, 18.0L, 0.0052L, 2.0L},   // LM7818
    {40.0L, 24.0L, 0.0052L, 2.0L},   // LM7824
}};
static_assert(kRegulatorData.size() == 10, "one regulator per item of RegulComboBox");

// Entry used for an index outside 1 to 9, no selection (-1) included: the LM317.
inline constexpr int kRegulatorFallbackIndex = 0;

// The table the regulator tab reads. It is all zeros until FillRegulatorTable runs, which the
// main window does last at start-up, after the first run of the tab's handler.
extern std::array<TRegulatorData, 10> RegulatorTable;

// Copies kRegulatorData into RegulatorTable.
void FillRegulatorTable();

// Copy of RegulatorTable entry index for 1 to 9, else of entry 0 (LM317).
TRegulatorData SelectRegulator(int index);

// Ohms: the fixed resistor between output and adjust pin that the LM317 voltage formula assumes.
inline constexpr long double AdjustResistor = 240.0L;

// The regulator tab's results: each group's resistor and what that resistor really gives; the
// input the voltage group's output needs; what the current group's resistor dissipates and the
// rating to buy for it. A group the regulator cannot make (an empty entry, a voltage not above
// the regulator's own, a current not above its pin current) or that would need an infinite
// resistor has no numbers.
struct TRegulatorResult {
  TQuantity VoltageResistor;  // ohms
  TQuantity Voltage;          // volts obtained
  // Volts: the voltage obtained plus the part's dropout; none when that is above the highest
  // input the part takes (no input voltage gives that output).
  TQuantity MinInputVoltage;
  TQuantity CurrentResistor;  // ohms
  TQuantity Current;          // amperes obtained
  // Watts: the reference voltage across the resistor, squared, over the resistor.
  TQuantity ResistorPower;
  // Watts of the rating to buy, by the LED tab's rule (PowerRating); none above 5 W.
  TQuantity ResistorRating;
};

// Voltage group: VoltageResistor, Voltage and MinInputVoltage; the current group's numbers are
// left out.
// regulatorIndex picks the formula: 1 to 9 are 78xx, anything else the LM317. volts: nullopt
// for an empty or "-" entry. e24: snap the resistor and give the voltage that the snapped
// resistor gives.
TRegulatorResult ComputeVoltageGroup(int regulatorIndex, const TRegulatorData& data,
                                     std::optional<long double> volts, bool e24);

// Current group, the same formula for every regulator: CurrentResistor, Current, ResistorPower
// and ResistorRating; the voltage group's numbers are left out. milliamps: nullopt for an empty
// or "-" entry.
TRegulatorResult ComputeCurrentGroup(const TRegulatorData& data,
                                     std::optional<long double> milliamps, bool e24);

}  // namespace Calculators
