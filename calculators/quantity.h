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
};

inline constexpr TQuantity Number(long double value) {
  return {value, true};
}
inline constexpr TQuantity NoNumber() {
  return {};
}

}  // namespace Calculators
