// SPDX-License-Identifier: MIT
// Scale converter: real metres to model millimetres and back.
#include "calculators/scale.h"

#include "valuefmt/fixed_notation.h"

long double ScaleFactor(int index) {
  if (index < 0 || index >= static_cast<int>(ScaleFactors.size())) {
    return ScaleFactors[kScaleFallbackIndex];
  }
  return ScaleFactors[index];
}

std::string ScaleConvert(int scaleIndex, bool reduceMode, long double typed) {
  const long double factor = ScaleFactor(scaleIndex);
  // The order of the operations is part of the result: it decides the last bit, and so which
  // way a value near a half rounds.
  if (!reduceMode) {
    const long double modelMillimetres = (factor * typed) * 1000.0L;
    return QzStrings::FormatFixed(modelMillimetres, 1);
  }
  const long double realMetres = (typed / factor) / 1000.0L;
  return QzStrings::FormatFixed(realMetres, 3);
}
