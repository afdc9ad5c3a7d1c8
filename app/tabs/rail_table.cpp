// SPDX-License-Identifier: MIT
// The rail code tab's inputs and results.
#include "app/tabs/rail_table.h"

namespace Results {
namespace {

using Calculators::TRailResult;
using N = TNotation;

// Code de rail.
constexpr TPlace kRailInputs[] = {
    {"CodeComboBox", "CodeLabel", nullptr, nullptr},
};
constexpr TRow<TRailResult> kRailResults[] = {
    {{"HighUnitLabel", "HeightLabel", nullptr, nullptr},
     &TRailResult::Height,
     {N::kSIPrefix, "0.00", "%sm", ""}},
};

}  // namespace

constexpr TTab<TRailResult> kRailTab = {
    "CodeTabSheet", ListOf(kRailInputs), ListOf(kRailResults), {}};

}  // namespace Results
