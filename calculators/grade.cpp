// SPDX-License-Identifier: MIT
// Gradients of ramps and helices; lengths in centimetres, rises in millimetres.
#include "calculators/grade.h"

namespace Calculators {
namespace {

constexpr long double kPi = 3.141592653589793238462643383279502884L;

}  // namespace

TGradeResult Grade(long double lengthCm, bool percentTyped, long double typed) {
  TGradeResult result;
  if (!(lengthCm > 0.0L)) return result;
  const long double lengthMm = 10.0L * lengthCm;
  long double percent = typed;
  long double rise = typed;
  if (percentTyped) {
    rise = percent / 100.0L * lengthMm;
    result.Rise = Number(rise);
  } else {
    percent = 100.0L * rise / lengthMm;
    result.Percent = Number(percent);
  }
  result.Permille = Number(10.0L * percent);
  // "1 : n" names a climb; a flat or falling ramp has no such ratio.
  if (rise > 0.0L) result.Ratio = Number(lengthMm / rise);
  return result;
}

THelixResult Helix(long double radiusCm, long double riseMm) {
  THelixResult result;
  if (!(radiusCm > 0.0L)) return result;
  result.Percent = Number(100.0L * riseMm / (2.0L * kPi * 10.0L * radiusCm));
  result.TurnLengthCm = Number(2.0L * kPi * radiusCm);
  return result;
}

}  // namespace Calculators
