// SPDX-License-Identifier: MIT
// The regulator tab's inputs and results.
#pragma once

#include "app/result_tables.h"
#include "calculators/regulator.h"

namespace Results {

extern const TTab<Calculators::TRegulatorResult> kRegulatorTab;

}  // namespace Results
