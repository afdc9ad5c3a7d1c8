// SPDX-License-Identifier: MIT
// Gradients: the grade of a ramp from its length and rise, or the rise for a grade, and the
// grade of a helix from its radius and its rise per turn.
#pragma once

#include "calculators/quantity.h"

namespace Calculators {

struct TGradeResult {
  TQuantity Rise;      // mm, computed when the grade is typed
  TQuantity Percent;   // %, computed when the rise is typed
  TQuantity Permille;  // per mille
  TQuantity Ratio;     // n of "1 : n", the length over the rise (none without a rise)
};

// lengthCm: the ramp's horizontal length; typed: the rise in mm (percentTyped false) or the
// grade in % (percentTyped true). No result for a length that is not above zero.
TGradeResult Grade(long double lengthCm, bool percentTyped, long double typed);

struct THelixResult {
  TQuantity Percent;       // the grade along the track's centre line, in %
  TQuantity TurnLengthCm;  // the length of track one turn takes
};

// radiusCm: to the track's centre line; riseMm: the rise of one turn. No result for a radius
// that is not above zero.
THelixResult Helix(long double radiusCm, long double riseMm);

}  // namespace Calculators
