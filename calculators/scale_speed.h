// SPDX-License-Identifier: MIT
// Scale speed: the prototype speed of a model timed over a measured length of track, or the time
// it must take over that length to run at a prototype speed.
#pragma once

#include "calculators/quantity.h"

namespace Calculators {

// A hand-held stopwatch is about this far off, in seconds, either way.
inline constexpr long double kStopwatchError = 0.2L;
// One international mile, in metres.
inline constexpr long double kMetresPerMile = 1609.344L;

struct TScaleSpeedResult {
  TQuantity Speed;    // km/h at full size, computed when the time is typed
  TQuantity Time;     // seconds over the distance, computed when the speed is typed
  TQuantity Mph;      // the full-size speed in miles per hour
  TQuantity Slowest;  // km/h for the time kStopwatchError longer
  TQuantity Fastest;  // km/h for the time kStopwatchError shorter (none at that time or less)
};

// distanceCm: the measured length of track; typed: seconds (speedTyped false) or km/h at full
// size (speedTyped true); scaleIndex: the item chosen in ScaleComboBox. There is no result for
// a distance or a typed value that is not above zero.
TScaleSpeedResult ScaleSpeed(int scaleIndex, bool speedTyped, long double distanceCm,
                             long double typed);

}  // namespace Calculators
