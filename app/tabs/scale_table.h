// SPDX-License-Identifier: MIT
// The scale tab's inputs and results.
#pragma once

#include "app/result_tables.h"
#include "calculators/scale.h"

namespace Results {

extern const TTab<Calculators::TScaleResult> kScaleTab;

}  // namespace Results
