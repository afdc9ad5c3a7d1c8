// SPDX-License-Identifier: MIT
// The LED tab's inputs and results.
#include "app/tabs/led_table.h"

namespace Results {
namespace {

using Calculators::TLedResult;
using N = TNotation;

// LEDs: the editable supply list and its entry are both named by "Tension" and "V".
constexpr TPlace kLedInputs[] = {
    {"LedColorComboBox", "LedColorLabel", nullptr, nullptr},
    {"LedVoltageComboBox", "LedVoltageLabel", "LedVoltageUnitLabel", nullptr},
    {"LedVoltageComboBoxEntry", "LedVoltageLabel", "LedVoltageUnitLabel", nullptr},
    {"LedCountSpinEdit", "LedCountLabel", nullptr, nullptr},
    {"LedLPCheckBox", nullptr, nullptr, nullptr},
    {"LedNormCheckBox", nullptr, nullptr, nullptr},
};
constexpr TRow<TLedResult> kLedResults[] = {
    {{"LedResistorUnitLabel", "LedResistorLabel", nullptr, nullptr},
     &TLedResult::Resistor,
     {N::kSIPrefixWhole, "0.0", "%sΩ", "---"}},
    {{"LedCurrentUnitLabel", "LedCurrentLabel", nullptr, nullptr},
     &TLedResult::Current,
     {N::kSIPrefix, "0.0", "%sA", ""}},
    {{"LedPowerUnitLabel", "LedPowerLabel", nullptr, nullptr},
     &TLedResult::Power,
     {N::kSIPrefixWhole, "0.0", "%sW", "---"}},
    {{"LedRatingUnitLabel", "LedRatingLabel", nullptr, nullptr},
     &TLedResult::Rating,
     {N::kRating, "", "%s W", "---"}},
    // The recommended resistor's bands, their words where a caption would be: named on their own,
    // so that they are not read or copied as a second recommended resistor.
    {{"LedBandsLabel", nullptr, nullptr, nullptr, "Code couleur"},
     &TLedResult::Bands,
     {N::kBandWords, "", "%s", ""}},
};
// The rule under the inputs, and the bands drawn: the picture is named by their words.
constexpr const char* kLedDecoration[] = {"LedPanel", "LedBandsImage"};

}  // namespace

constexpr TTab<TLedResult> kLedTab = {"LedTabSheet", ListOf(kLedInputs), ListOf(kLedResults),
                                      ListOf(kLedDecoration)};

}  // namespace Results
