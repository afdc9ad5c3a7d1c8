// SPDX-License-Identifier: MIT
// What a calculator gives for one result: a number, or none.
#pragma once

namespace Calculators {

// A result's number, in its unit (ohms, amperes, watts, volts, metres, millimetres), and whether
// there is one: a result without a number (no resistor below the LED's voltage, an empty
// regulator entry) shows its no-result text instead. A number may be infinite or NaN where the
// arithmetic gives one; how that is shown is the text's business.
struct TQuantity {
  long double value = 0.0L;
  bool valid = false;
  // Without a number: the limit that leaves none where one was asked for (kNone: nothing was
  // asked, such as an empty entry), and the figure that limit is about.
  enum class TLimit {
    kNone,
    kSupplyTooLow,        // the supply does not reach the LEDs' voltage; bound: how many LEDs
    kAboveLargestRating,  // more watts than the largest rating takes; bound: those watts
    kNotAboveOwnVoltage,  // a regulator asked for no more than its own voltage; bound: volts
    kInputAboveMaximum,   // the input needed is above the part's highest; bound: volts
    kNotAbovePinCurrent,  // a regulator asked for no more than its pin's current; bound: amperes
    kNoAnswer,            // asked for, but the inputs give none (a length not above zero)
  } limit = TLimit::kNone;
  long double bound = 0.0L;
};
using TLimit = TQuantity::TLimit;

inline constexpr TQuantity Number(long double value) {
  return {value, true};
}
inline constexpr TQuantity NoNumber() {
  return {};
}
inline constexpr TQuantity Beyond(TLimit limit, long double bound) {
  return {0.0L, false, limit, bound};
}

}  // namespace Calculators
