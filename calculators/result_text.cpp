// SPDX-License-Identifier: MIT
// Result texts shared by the LED and regulator calculators.
#include "calculators/result_text.h"

#include <cmath>

#include "valuefmt/qzstrings.h"

namespace Calculators {

std::optional<std::string> ShownWithSIPrefix(std::string_view mask, long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  bool cut = false;
  std::string text = QzStrings::FormatWithSIPrefix(mask, value, cut);
  if (cut) return std::nullopt;
  return text;
}

}  // namespace Calculators
