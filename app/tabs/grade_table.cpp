// SPDX-License-Identifier: MIT
// The grade tab's inputs and results.
#include "app/tabs/grade_table.h"

namespace Results {
namespace {

using N = TNotation;
using R = TGradeTabResult;

// Pente: like the scale tab's pair, each of the two entries is an input and the other's result,
// named by the radio button that chooses which is typed.
constexpr TPlace kRisePlace = {"GradeRiseEdit", "GradeRiseRadioButton", "GradeRiseUnitLabel",
                               nullptr};
// The same place appears among the inputs and among the results, so each entry is typed into or
// written, depending on the radio button.
constexpr TPlace kPercentPlace = {"GradePercentEdit", "GradePercentRadioButton",
                                  "GradePercentUnitLabel", nullptr};
// The helix entries sit in HelixGroupBox, so they announce only the helix results. The ramp
// entries sit on the page, so they announce every result.
constexpr TPlace kGradeInputs[] = {
    {"GradeLengthEdit", "GradeLengthLabel", "GradeLengthUnitLabel", nullptr},
    kRisePlace,
    kPercentPlace,
    {"HelixRadiusEdit", "HelixRadiusLabel", "HelixRadiusUnitLabel", "HelixGroupBox"},
    {"HelixRiseEdit", "HelixRiseLabel", "HelixRiseUnitLabel", "HelixGroupBox"},
};
// The rise and percent rows have no noResult text: when invalid they keep what was typed. They
// show "---" only once Asked marks them kNoAnswer.
constexpr TRow<R> kGradeResults[] = {
    {kRisePlace, &R::Rise, {N::kFixed, "0.0", "%s", nullptr}},
    {kPercentPlace, &R::Percent, {N::kFixed, "0.00", "%s", nullptr}},
    {{"GradePermilleUnitLabel", "GradePermilleLabel", nullptr, nullptr},
     &R::Permille,
     {N::kFixed, "0.0", "%s ‰", "---"}},
    {{"GradeRatioUnitLabel", "GradeRatioLabel", nullptr, nullptr},
     &R::Ratio,
     {N::kFixed, "0", "1 : %s", "---"}},
    {{"HelixGradeUnitLabel", "HelixGradeLabel", nullptr, "HelixGroupBox"},
     &R::HelixPercent,
     {N::kFixed, "0.00", "%s %", "---"}},
    {{"HelixLengthUnitLabel", "HelixLengthLabel", nullptr, "HelixGroupBox"},
     &R::HelixTurnCm,
     {N::kFixed, "0.0", "%s cm", "---"}},
};

// A valid number passes through untouched. Only an invalid one is marked as asked for.
Calculators::TQuantity Asked(Calculators::TQuantity number) {
  if (!number.valid) number.limit = Calculators::TLimit::kNoAnswer;
  return number;
}

}  // namespace

TGradeTabResult GradeTab(long double lengthCm, bool percentTyped, long double typed,
                         long double radiusCm, long double riseMm) {
  const Calculators::TGradeResult ramp = Calculators::Grade(lengthCm, percentTyped, typed);
  const Calculators::THelixResult helix = Calculators::Helix(radiusCm, riseMm);
  // Only the entry shown as a result is Asked. With percentTyped, Rise is Asked and Percent passes
  // as computed, so a bad typed grade keeps its text.
  return {percentTyped ? Asked(ramp.Rise) : ramp.Rise,
          percentTyped ? ramp.Percent : Asked(ramp.Percent),
          ramp.Permille,
          ramp.Ratio,
          helix.Percent,
          helix.TurnLengthCm};
}

// The grade page has no decoration, so the list is empty.
constexpr TTab<TGradeTabResult> kGradeTab = {
    "GradeTabSheet", ListOf(kGradeInputs), ListOf(kGradeResults), {}};

}  // namespace Results
