// SPDX-License-Identifier: MIT
// Fuzz-only oracle for the printers: the decimal digits of a long double rounded to a number of
// places, found with plain big-integer arithmetic and no floating-point printing at all, so
// that it shares nothing with the library routine the printers use.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ExactDecimalOracle {

static_assert(std::numeric_limits<long double>::digits <= 64, "the mantissa must fit 64 bits");

// The oracle is not under test: its branches would only steer the fuzzer towards inputs that
// exercise the oracle, and tracing its inner loops' comparisons cost a third of the run time.
#define VELMORA_ORACLE __attribute__((no_sanitize("coverage")))

// A natural number in 32-bit limbs, least significant first, without high zero limbs.
class BigNatural {
 public:
  VELMORA_ORACLE explicit BigNatural(std::uint64_t value) {
    for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
  }

  VELMORA_ORACLE bool IsZero() const { return limbs_.empty(); }

  VELMORA_ORACLE bool Bit(std::size_t index) const {
    const std::size_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }

  VELMORA_ORACLE void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  VELMORA_ORACLE void ShiftLeft(std::size_t bits) {
    if (IsZero()) return;
    for (; bits % 32 != 0; --bits) MultiplyBy(2);
    limbs_.insert(limbs_.begin(), bits / 32, 0);
  }

  // this = floor(this / 2^bits), plus one when the first bit shifted out is set: rounding half
  // up on a magnitude, that is, exact halves away from zero.
  VELMORA_ORACLE void ShiftRightRoundingHalfUp(std::size_t bits) {
    const bool roundUp = bits > 0 && Bit(bits - 1);
    const std::size_t whole = std::min(bits / 32, limbs_.size());
    limbs_.erase(limbs_.begin(), limbs_.begin() + whole);
    for (std::size_t rest = bits % 32; rest > 0 && !IsZero(); --rest) {
      std::uint32_t carry = 0;
      for (std::size_t i = limbs_.size(); i-- > 0;) {
        const std::uint32_t low = limbs_[i] & 1;
        limbs_[i] = (limbs_[i] >> 1) | (carry << 31);
        carry = low;
      }
      Trim();
    }
    if (roundUp) AddOne();
  }

  // Divides by 10^9 and returns the remainder: the nine lowest decimal digits.
  VELMORA_ORACLE std::uint32_t DivideByBillion() {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / 1000000000u);
      remainder = current % 1000000000u;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

 private:
  VELMORA_ORACLE void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  VELMORA_ORACLE void AddOne() {
    for (std::uint32_t& limb : limbs_) {
      if (++limb != 0) return;
    }
    limbs_.push_back(1);
  }

  std::vector<std::uint32_t> limbs_;
};

// round(|value| * 10^decimals) with exact halves up, in decimal without leading zeros ("" for
// zero). value is finite, decimals >= 0. With |value| = mantissa * 2^exponent (integers),
// |value| * 10^decimals = (mantissa * 5^decimals) * 2^(exponent + decimals): the first factor
// is an integer and the second a power of two, so the rounding needs only the bits shifted out,
// and an exact half is "first bit out set".
VELMORA_ORACLE inline std::string RoundedDigits(long double value, int decimals) {
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1) or 0
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  exponent -= 64;
  BigNatural scaled(mantissa);
  constexpr std::uint32_t kFivePow13 = 1220703125;  // the largest power of five in 32 bits
  int fives = decimals;
  for (; fives >= 13; fives -= 13) scaled.MultiplyBy(kFivePow13);
  for (; fives > 0; --fives) scaled.MultiplyBy(5);
  const int shift = exponent + decimals;
  if (shift >= 0) {
    scaled.ShiftLeft(static_cast<std::size_t>(shift));
  } else {
    scaled.ShiftRightRoundingHalfUp(static_cast<std::size_t>(-shift));
  }
  std::string digits;  // least significant first, reversed at the end
  while (!scaled.IsZero()) {
    std::uint32_t group = scaled.DivideByBillion();
    // Nine digits per group, except the leading group, which stops at its highest non-zero one.
    for (int i = 0; i < 9 && (group != 0 || !scaled.IsZero()); ++i, group /= 10) {
      digits.push_back(static_cast<char>('0' + group % 10));
    }
  }
  return {digits.rbegin(), digits.rend()};
}

}  // namespace ExactDecimalOracle

#undef VELMORA_ORACLE
