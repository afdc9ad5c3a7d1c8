// SPDX-License-Identifier: MIT
// Scale converter: real metres to model millimetres and back.
#include "calculators/scale.h"

namespace Calculators {

long double ScaleFactor(int index) {
  if (index < 0 || index >= static_cast<int>(ScaleFactors.size())) {
    return ScaleFactors[kScaleFallbackIndex];
  }
  return ScaleFactors[index];
}

long double ScaleRatio(int index) {
  if (index < 0 || index >= static_cast<int>(ScaleRatios.size())) index = kScaleFallbackIndex;
  return ScaleRatios[index].numerator / ScaleRatios[index].denominator;
}

TScaleResult ScaleConvert(int scaleIndex, bool reduceMode, long double typed) {
  const long double factor = ScaleFactor(scaleIndex);
  // The order of the operations is part of the result: it decides the last bit, and so which
  // way a value near a half rounds.
  TScaleResult result;
  if (!reduceMode) {
    result.Model = Number((factor * typed) * 1000.0L);
  } else {
    result.Real = Number((typed / factor) / 1000.0L);
  }
  return result;
}

}  // namespace Calculators
