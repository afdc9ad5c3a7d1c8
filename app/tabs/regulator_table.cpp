// SPDX-License-Identifier: MIT
// The regulator tab's inputs and results.
#include "app/tabs/regulator_table.h"

namespace Results {
namespace {

using Calculators::TRegulatorResult;
using N = TNotation;

// Régulateurs: each group's entry and check box announce their own group's results; the list
// announces both groups'.
constexpr TPlace kRegulatorInputs[] = {
    {"RegulComboBox", "RegulTypeLabel", nullptr, nullptr},
    {"VoltageRegulEdit", "VoltageRegulLabel", "VoltageRegulUnitLabel", "VoltageRegulGroupBox"},
    {"VoltageRegulNormCheckBox", nullptr, nullptr, "VoltageRegulGroupBox"},
    {"CurrentRegulEdit", "CurrentRegulLabel", "CurrentRegulUnitLabel", "CurrentRegulGroupBox"},
    {"CurrentRegulNormCheckBox", nullptr, nullptr, "CurrentRegulGroupBox"},
};
// Each row joins a result label's place to a TRegulatorResult member and its format. The first
// three rows carry VoltageRegulGroupBox and the last four CurrentRegulGroupBox, the same groups
// the entries and check boxes above name, so each group's inputs announce only that group's rows.
// Voltage rows print two decimals and current rows one. The rating row uses kRating with no
// pattern. Every row except Voltage and Current gives "---" as its fourth format field.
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
// The rule under the list.
constexpr const char* kRegulatorDecoration[] = {"RegulatorPanel"};

}  // namespace

// Holds the page name, the five inputs, the seven results and RegulatorPanel as the one
// decoration. TRegulatorTab's constructor hands this to TTabOf, whose Load finds the result labels
// from it and announces the inputs and results.
constexpr TTab<TRegulatorResult> kRegulatorTab = {"RegulatorTabSheet", ListOf(kRegulatorInputs),
                                                  ListOf(kRegulatorResults),
                                                  ListOf(kRegulatorDecoration)};

}  // namespace Results
