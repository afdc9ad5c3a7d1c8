// SPDX-License-Identifier: MIT
// The grade tab's inputs and results.
#pragma once

#include "app/result_tables.h"
#include "calculators/grade.h"
#include "calculators/quantity.h"

namespace Results {

// The page's two calculations, the ramp's and the helix's, as one result of its table.
struct TGradeTabResult {
  Calculators::TQuantity Rise;          // mm, when the grade is typed
  Calculators::TQuantity Percent;       // %, when the rise is typed
  Calculators::TQuantity Permille;      // per mille
  Calculators::TQuantity Ratio;         // n of "1 : n"
  Calculators::TQuantity HelixPercent;  // the helix's grade, in %
  Calculators::TQuantity HelixTurnCm;   // the track one turn of the helix takes
};

// The ramp and the helix together; the entry not typed into is asked for its number, so it
// shows that there is none rather than keeping an old one.
TGradeTabResult GradeTab(long double lengthCm, bool percentTyped, long double typed,
                         long double radiusCm, long double riseMm);

extern const TTab<TGradeTabResult> kGradeTab;

}  // namespace Results
