// SPDX-License-Identifier: MIT
// Rail code to rail height.
#include "calculators/rail_code.h"

#include "valuefmt/qzstrings.h"

long double CodeFactor(int codeIndex) {
  if (codeIndex < 0 || codeIndex >= static_cast<int>(CodeFactors.size())) {
    return CodeFactors[kCodeFallbackIndex];
  }
  return CodeFactors[codeIndex];
}

std::string RailHeightText(int codeIndex) {
  const long double heightMetres = CodeFactor(codeIndex) * Code100Height;
  return QzStrings::FormatWithSIPrefix("0.00", heightMetres) + "m";
}
