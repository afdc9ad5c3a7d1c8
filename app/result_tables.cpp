// SPDX-License-Identifier: MIT
// The four tabs' results.
#include "app/result_tables.h"

namespace Results {
namespace {

using Calculators::TLedResult;
using Calculators::TRailResult;
using Calculators::TRegulatorResult;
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

// Code de rail.
constexpr TPlace kRailInputs[] = {
    {"CodeComboBox", "CodeLabel", nullptr, nullptr},
};
constexpr TRow<TRailResult> kRailResults[] = {
    {{"HighUnitLabel", "HeightLabel", nullptr, nullptr},
     &TRailResult::Height,
     {N::kSIPrefix, "0.00", "%sm", ""}},
};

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

// Régulateurs: each group's entry and check box announce their own group's results; the list
// announces both groups'.
constexpr TPlace kRegulatorInputs[] = {
    {"RegulComboBox", "RegulTypeLabel", nullptr, nullptr},
    {"VoltageRegulEdit", "VoltageRegulLabel", "VoltageRegulUnitLabel", "VoltageRegulGroupBox"},
    {"VoltageRegulNormCheckBox", nullptr, nullptr, "VoltageRegulGroupBox"},
    {"CurrentRegulEdit", "CurrentRegulLabel", "CurrentRegulUnitLabel", "CurrentRegulGroupBox"},
    {"CurrentRegulNormCheckBox", nullptr, nullptr, "CurrentRegulGroupBox"},
};
constexpr TRow<TRegulatorResult> kRegulatorResults[] = {
    {{"VoltageRegulResistorUnitLabel", "VoltageRegulResistorLabel", nullptr,
      "VoltageRegulGroupBox"},
     &TRegulatorResult::VoltageResistor,
     {N::kSIPrefixWhole, "0.00", "%sΩ", "---"}},
    {{"VoltageRegulUnitLabel2", "VoltageRegulLabel2", nullptr, "VoltageRegulGroupBox"},
     &TRegulatorResult::Voltage,
     {N::kSIPrefixWhole, "0.00", "%sV", ""}},
    {{"VoltageRegulInputUnitLabel", "VoltageRegulInputLabel", nullptr, "VoltageRegulGroupBox"},
     &TRegulatorResult::MinInputVoltage,
     {N::kSIPrefixWhole, "0.00", "%sV", "---"}},
    {{"CurrentRegulResistorUnitLabel", "CurrentRegulResistorLabel", nullptr,
      "CurrentRegulGroupBox"},
     &TRegulatorResult::CurrentResistor,
     {N::kSIPrefixWhole, "0.0", "%sΩ", "---"}},
    {{"CurrentRegulUnitLabel2", "CurrentRegulLabel2", nullptr, "CurrentRegulGroupBox"},
     &TRegulatorResult::Current,
     {N::kSIPrefixWhole, "0.0", "%sA", ""}},
    {{"CurrentRegulPowerUnitLabel", "CurrentRegulPowerLabel", nullptr, "CurrentRegulGroupBox"},
     &TRegulatorResult::ResistorPower,
     {N::kSIPrefixWhole, "0.0", "%sW", "---"}},
    {{"CurrentRegulRatingUnitLabel", "CurrentRegulRatingLabel", nullptr, "CurrentRegulGroupBox"},
     &TRegulatorResult::ResistorRating,
     {N::kRating, "", "%s W", "---"}},
};

}  // namespace

constexpr TTab<TScaleResult> kScaleTab = {"EchelleTabSheet", ListOf(kScaleInputs),
                                          ListOf(kScaleResults)};
constexpr TTab<TRailResult> kRailTab = {"CodeTabSheet", ListOf(kRailInputs), ListOf(kRailResults)};
constexpr TTab<TLedResult> kLedTab = {"LedTabSheet", ListOf(kLedInputs), ListOf(kLedResults)};
constexpr TTab<TRegulatorResult> kRegulatorTab = {"RegulatorTabSheet", ListOf(kRegulatorInputs),
                                                  ListOf(kRegulatorResults)};

}  // namespace Results
