// SPDX-License-Identifier: MIT
// The rail code tab's inputs and results.
#pragma once

#include "app/result_tables.h"
#include "calculators/rail_code.h"

namespace Results {

extern const TTab<Calculators::TRailResult> kRailTab;

}  // namespace Results
