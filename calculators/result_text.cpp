// SPDX-License-Identifier: MIT
// Result texts shared by the LED and regulator calculators.
#include "calculators/result_text.h"

#include <cmath>
#include <cstddef>

#include "valuefmt/qzstrings.h"

namespace Calculators {

namespace {
// FormatWithSIPrefix never returns more than this many bytes; a text that reaches the limit
// has been cut.
constexpr std::size_t kFormatterMaxBytes = 255;
}  // namespace

std::optional<std::string> ShownWithSIPrefix(std::string_view mask, long double value) {
  if (!std::isfinite(value)) return std::nullopt;
  std::string text = QzStrings::FormatWithSIPrefix(mask, value);
  if (text.size() >= kFormatterMaxBytes) return std::nullopt;
  return text;
}

}  // namespace Calculators
