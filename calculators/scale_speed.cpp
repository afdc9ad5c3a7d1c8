// SPDX-License-Identifier: MIT
// Scale speed: v = (distance / 100 m) / time x N x 3.6 km/h, and the time for a speed.
#include "calculators/scale_speed.h"

#include "calculators/scale.h"

namespace Calculators {
namespace {

// Full-size km/h of a model covering distanceCm in seconds, at ratio N. The order of the
// operations is part of the result, as for the scale converter.
long double Speed(long double distanceCm, long double seconds, long double ratio) {
  return ((distanceCm / 100.0L) / seconds) * ratio * 3.6L;
}

}  // namespace

TScaleSpeedResult ScaleSpeed(int scaleIndex, bool speedTyped, long double distanceCm,
                             long double typed) {
  TScaleSpeedResult result;
  if (!(distanceCm > 0.0L) || !(typed > 0.0L)) return result;
  const long double ratio = ScaleRatio(scaleIndex);
  long double seconds = typed;
  long double speed = typed;
  if (speedTyped) {
    seconds = (distanceCm / 100.0L) * ratio * 3.6L / speed;
    result.Time = Number(seconds);
  } else {
    speed = Speed(distanceCm, seconds, ratio);
    result.Speed = Number(speed);
  }
  result.Mph = Number(speed * 1000.0L / kMetresPerMile);
  // A timing as short as the stopwatch's error says nothing: no range at all.
  if (seconds > kStopwatchError) {
    result.Slowest = Number(Speed(distanceCm, seconds + kStopwatchError, ratio));
    result.Fastest = Number(Speed(distanceCm, seconds - kStopwatchError, ratio));
  }
  return result;
}

}  // namespace Calculators
