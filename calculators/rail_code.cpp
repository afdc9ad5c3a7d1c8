// SPDX-License-Identifier: MIT
// Rail code to rail height.
#include "calculators/rail_code.h"

namespace Calculators {

long double CodeFactor(int codeIndex) {
  if (codeIndex < 0 || codeIndex >= static_cast<int>(CodeFactors.size())) {
    return CodeFactors[kCodeFallbackIndex];
  }
  return CodeFactors[codeIndex];
}

TRailResult RailHeight(int codeIndex) {
  return {Number(CodeFactor(codeIndex) * Code100Height)};
}

}  // namespace Calculators
