// SPDX-License-Identifier: MIT
// The LED tab's inputs and results.
#pragma once

#include "app/result_tables.h"
#include "calculators/led.h"

namespace Results {

extern const TTab<Calculators::TLedResult> kLedTab;

}  // namespace Results
