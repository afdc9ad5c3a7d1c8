// SPDX-License-Identifier: MIT
// The texts a tab shows for a calculator's result: its numbers written through the tab's result
// table, as the window writes them. The calculator tests keep their tables of exact texts.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/result_tables.h"
#include "app/tabs/led_table.h"
#include "app/tabs/rail_table.h"
#include "app/tabs/regulator_table.h"
#include "app/tabs/scale_table.h"
#include "calculators/led.h"
#include "calculators/led_power.h"
#include "calculators/rail_code.h"
#include "calculators/regulator.h"
#include "calculators/scale.h"

namespace ShownTexts {

// The text of the control's row for this result; "(kept)" when the control keeps its text.
template <class TResult>
std::string Text(const Results::TTab<TResult>& tab, const TResult& result, const char* control) {
  for (const Results::TRow<TResult>& row : tab.results) {
    if (std::strcmp(row.place.control, control) != 0) continue;
    const std::optional<std::string> text = Results::RowText(row, result);
    return text ? *text : "(kept)";
  }
  ADD_FAILURE() << control << " is not a result of its tab";
  return "";
}

// The text of a number in the form of the control's row.
template <class TResult>
std::string Text(const Results::TTab<TResult>& tab, const char* control,
                 const Calculators::TQuantity& number) {
  for (const Results::TRow<TResult>& row : tab.results) {
    if (std::strcmp(row.place.control, control) == 0) {
      return Results::ResultText(row.text, number).value_or("(kept)");
    }
  }
  ADD_FAILURE() << control << " is not a result of its tab";
  return "";
}

// The LED tab's five texts, and the bands its picture draws.
struct LedTexts {
  std::string resistor;
  std::string current;
  std::string power;
  std::string rating;
  std::string bands;
  std::optional<Calculators::TBandColours> colours;
};

inline LedTexts Led(int colorIndex, long double supply, bool lowPower, bool e24, int count = 1) {
  const Calculators::TLedResult r =
      Calculators::ComputeLed(colorIndex, supply, lowPower, e24, count);
  const auto& tab = Results::kLedTab;
  return {Text(tab, r, "LedResistorUnitLabel"),
          Text(tab, r, "LedCurrentUnitLabel"),
          Text(tab, r, "LedPowerUnitLabel"),
          Text(tab, r, "LedRatingUnitLabel"),
          Text(tab, r, "LedBandsLabel"),
          r.Bands.valid ? Calculators::FourBandCode(r.Bands.value) : std::nullopt};
}

// A regulator group's two texts.
struct GroupTexts {
  std::string resistor;
  std::string result;
};

inline GroupTexts VoltageGroup(int regulatorIndex, const Calculators::TRegulatorData& data,
                               std::optional<long double> volts, bool e24) {
  const Calculators::TRegulatorResult r =
      Calculators::ComputeVoltageGroup(regulatorIndex, data, volts, e24);
  return {Text(Results::kRegulatorTab, r, "VoltageRegulResistorUnitLabel"),
          Text(Results::kRegulatorTab, r, "VoltageRegulUnitLabel2")};
}

inline GroupTexts CurrentGroup(const Calculators::TRegulatorData& data,
                               std::optional<long double> milliamps, bool e24) {
  const Calculators::TRegulatorResult r = Calculators::ComputeCurrentGroup(data, milliamps, e24);
  return {Text(Results::kRegulatorTab, r, "CurrentRegulResistorUnitLabel"),
          Text(Results::kRegulatorTab, r, "CurrentRegulUnitLabel2")};
}

// The text of the scale entry that is not typed into.
inline std::string Scale(int scaleIndex, bool reduceMode, long double typed) {
  const Calculators::TScaleResult r = Calculators::ScaleConvert(scaleIndex, reduceMode, typed);
  return Text(Results::kScaleTab, r, reduceMode ? "RealEdit" : "ReduceEdit");
}

inline std::string RailHeight(int codeIndex) {
  return Text(Results::kRailTab, Calculators::RailHeight(codeIndex), "HighUnitLabel");
}

}  // namespace ShownTexts
