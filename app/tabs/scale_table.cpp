// SPDX-License-Identifier: MIT
// The scale tab's inputs and results.
#include "app/tabs/scale_table.h"

namespace Results {
namespace {

using Calculators::TScaleResult;
using N = TNotation;

// Échelle: each entry is an input and the other's result; the one not typed into shows the
// other size, the typed one keeps its text. Both are named by the radio buttons that choose
// which of them is typed.
constexpr TPlace kRealPlace = {"RealEdit", "RealRadioButton", "RealUnitLabel", "GroupBox"};
constexpr TPlace kModelPlace = {"ReduceEdit", "ReduceRadioButton", "ReduceUnitLabel", "GroupBox"};
constexpr TPlace kScaleInputs[] = {
    {"ScaleComboBox", "ScaleLabel", nullptr, nullptr},
    kRealPlace,
    kModelPlace,
};
constexpr TRow<TScaleResult> kScaleResults[] = {
    {kRealPlace, &TScaleResult::Real, {N::kFixed, "0.000", "%s", nullptr}},
    {kModelPlace, &TScaleResult::Model, {N::kFixed, "0.0", "%s", nullptr}},
};

}  // namespace

constexpr TTab<TScaleResult> kScaleTab = {
    "EchelleTabSheet", ListOf(kScaleInputs), ListOf(kScaleResults), {}};

}  // namespace Results
