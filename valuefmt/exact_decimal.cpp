// SPDX-License-Identifier: MIT
// Exact decimal rounding of long double values, shared by the mask printer and fixed notation.
#include "valuefmt/exact_decimal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace QzStrings::Detail {
namespace {

// The bit layout read by Decompose: x87 extended precision, 64-bit mantissa with explicit
// integer bit, 15-bit biased exponent, little-endian.
static_assert(std::numeric_limits<long double>::digits == 64, "x87 extended long double expected");
static_assert(std::numeric_limits<long double>::max_exponent == 16384, "x87 extended expected");

constexpr int kExponentBias = 16383;
constexpr int kMantissaBits = 64;

// |value| = mantissa * 2^exponent, exactly.
struct BinaryValue {
  std::uint64_t mantissa;
  int exponent;
};

// Reads the bits rather than calling frexpl: it is faster, and the scale of denormals and
// pseudo-denormals (biased exponent 0, with or without the integer bit) is that of biased
// exponent 1, which the formula below gives for both.
BinaryValue Decompose(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof value);
  std::uint64_t mantissa = 0;
  std::memcpy(&mantissa, bytes, sizeof mantissa);
  std::uint16_t signAndExponent = 0;
  std::memcpy(&signAndExponent, bytes + sizeof mantissa, sizeof signAndExponent);
  const int biased = signAndExponent & 0x7fff;
  return {mantissa, std::max(biased, 1) - kExponentBias - (kMantissaBits - 1)};
}

// 5^0 .. 5^27: the powers of five below 2^63, so that mantissa * 5^d fits in 128 bits.
constexpr std::array<std::uint64_t, 28> kPowersOfFive = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (auto& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();
static_assert(kPowersOfFive.size() == 28);
constexpr int kMaxSmallDecimals = 27;
// The largest power of five that fits one 32-bit limb.
constexpr std::uint32_t kFivePow13 = 1220703125;
static_assert(kFivePow13 == kPowersOfFive[13]);

// 10^0 .. 10^27: every one exact in a 64-bit mantissa (5^27 < 2^64).
constexpr std::array<long double, 28> kExactPowersOfTen = [] {
  std::array<long double, 28> powers{};
  long double power = 1.0L;
  for (auto& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();
static_assert(kExactPowersOfTen.size() == 28);

// A natural number of bounded size for the rare values that do not fit 128 bits. Largest use:
// the top mantissa (64 bits) times 5^255 (593 bits) shifted left by 16320 + 255 bits, under
// 17232 bits; 5^4932 for PowerOfTen needs 11452.
class BigNatural {
 public:
  explicit BigNatural(std::uint64_t value) {
    while (value != 0) {
      limbs_[size_++] = static_cast<std::uint32_t>(value);
      value >>= 32;
    }
  }

  bool IsZero() const { return size_ == 0; }

  int BitLength() const {
    if (size_ == 0) return 0;
    int top = 32;
    while ((limbs_[size_ - 1] >> (top - 1)) == 0) --top;
    return (size_ - 1) * 32 + top;
  }

  bool Bit(int index) const {
    const int limb = index / 32;
    return limb < size_ && ((limbs_[limb] >> (index % 32)) & 1) != 0;
  }

  // True when any bit below `index` is set.
  bool AnyBitBelow(int index) const {
    const int limb = std::min(index / 32, size_);
    for (int i = 0; i < limb; ++i) {
      if (limbs_[i] != 0) return true;
    }
    return limb < size_ && index % 32 != 0 && (limbs_[limb] << (32 - index % 32)) != 0;
  }

  // count <= 64 bits starting at bit `index`.
  std::uint64_t Bits(int index, int count) const {
    std::uint64_t result = 0;
    for (int i = count - 1; i >= 0; --i) result = (result << 1) | (Bit(index + i) ? 1 : 0);
    return result;
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  void MultiplyByPowerOfFive(int exponent) {
    for (; exponent >= 13; exponent -= 13) MultiplyBy(kFivePow13);
    MultiplyBy(static_cast<std::uint32_t>(kPowersOfFive[exponent]));
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits == 0) return;
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    if (bitShift == 0) {
      for (int i = size_ - 1; i >= 0; --i) limbs_[i + limbShift] = limbs_[i];
    } else {
      limbs_[size_ + limbShift] = limbs_[size_ - 1] >> (32 - bitShift);
      for (int i = size_ - 1; i > 0; --i) {
        limbs_[i + limbShift] = (limbs_[i] << bitShift) | (limbs_[i - 1] >> (32 - bitShift));
      }
      limbs_[limbShift] = limbs_[0] << bitShift;
      ++size_;
    }
    std::fill(limbs_.begin(), limbs_.begin() + limbShift, 0u);
    size_ += limbShift;
    Trim();
  }

  // this = floor(this / 2^bits) + (bit bits-1 of this): rounding half up, that is, exact
  // halves away from zero on a magnitude.
  void ShiftRightRoundingHalfUp(int bits) {
    const bool roundUp = bits > 0 && Bit(bits - 1);
    const int limbShift = bits / 32;
    const int bitShift = bits % 32;
    if (limbShift >= size_) {
      size_ = 0;
    } else {
      const int newSize = size_ - limbShift;
      for (int i = 0; i < newSize; ++i) {
        std::uint32_t limb = limbs_[i + limbShift] >> bitShift;
        if (bitShift != 0 && i + limbShift + 1 < size_) {
          limb |= limbs_[i + limbShift + 1] << (32 - bitShift);
        }
        limbs_[i] = limb;
      }
      size_ = newSize;
      Trim();
    }
    if (roundUp) AddOne();
  }

  // Divides by 10^9 and returns the remainder: nine decimal digits from the low end.
  std::uint32_t DivideByBillion() {
    std::uint64_t remainder = 0;
    for (int i = size_ - 1; i >= 0; --i) {
      const std::uint64_t current = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(current / 1000000000u);
      remainder = current % 1000000000u;
    }
    Trim();
    return static_cast<std::uint32_t>(remainder);
  }

  // The nearest long double, ties to even (the rounding of every arithmetic operation).
  long double ToLongDouble() const {
    const int length = BitLength();
    if (length <= kMantissaBits) return static_cast<long double>(Bits(0, length));
    int dropped = length - kMantissaBits;
    std::uint64_t top = Bits(dropped, kMantissaBits);
    if (Bit(dropped - 1) && (AnyBitBelow(dropped - 1) || (top & 1) != 0)) {
      ++top;
      if (top == 0) {  // carried out of 64 bits
        top = std::uint64_t{1} << 63;
        ++dropped;
      }
    }
    return std::ldexp(static_cast<long double>(top), dropped);
  }

 private:
  static constexpr int kMaxLimbs = 17232 / 32 + 4;

  void Trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) --size_;
  }

  void AddOne() {
    for (int i = 0; i < size_; ++i) {
      if (++limbs_[i] != 0) return;
    }
    limbs_[size_++] = 1;
  }

  std::array<std::uint32_t, kMaxLimbs> limbs_;
  int size_ = 0;
};

// Two decimal digits at a time: the usual table that halves the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of value ending at `end`, without leading zeros (none for 0); returns the
// first digit.
char* WriteDigits(std::uint64_t value, char* end) {
  while (value >= 100) {
    const auto pair = static_cast<unsigned>(value % 100) * 2;
    value /= 100;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  }
  if (value >= 10) {
    const auto pair = static_cast<unsigned>(value) * 2;
    *--end = kDigitPairs[pair + 1];
    *--end = kDigitPairs[pair];
  } else if (value > 0) {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// Writes exactly `width` digits of value (zero-padded) ending at `end`.
char* WriteDigitsPadded(std::uint64_t value, int width, char* end) {
  char* const first = end - width;
  end = WriteDigits(value, end);
  while (end > first) *--end = '0';
  return end;
}

char* WriteDigits(unsigned __int128 value, char* end) {
  constexpr std::uint64_t kTenPow19 = 10000000000000000000u;
  while (value > std::numeric_limits<std::uint64_t>::max()) {
    end = WriteDigitsPadded(static_cast<std::uint64_t>(value % kTenPow19), 19, end);
    value /= kTenPow19;
  }
  return WriteDigits(static_cast<std::uint64_t>(value), end);
}

// The most digits RoundedDigits writes: 17232 bits hold at most 5188 decimal digits.
constexpr std::size_t kMaxDigits = 5200;

// Writes round(|value| * 10^decimals), exact halves up, in decimal ending at `end`, without
// leading zeros; returns the first digit. |value| * 10^decimals = mantissa * 5^decimals *
// 2^(exponent + decimals): the first factor is an integer and the second a power of two, so the
// rounding needs only the bits shifted out, and a half is exactly "first bit out set".
char* RoundedDigits(long double value, int decimals, char* end) {
  const BinaryValue binary = Decompose(value);
  if (binary.mantissa == 0) return end;
  const int shift = binary.exponent + decimals;
  if (decimals <= kMaxSmallDecimals && shift <= 0) {
    // Everyday values: at most 27 decimals and no integer bits beyond the mantissa.
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(binary.mantissa) * kPowersOfFive[decimals];
    const int drop = -shift;
    unsigned __int128 rounded = 0;
    if (drop == 0) {
      rounded = scaled;
    } else if (drop < 128) {  // scaled < 2^127: a longer shift leaves nothing, not even a half
      rounded = (scaled >> drop) + ((scaled >> (drop - 1)) & 1);
    }
    return WriteDigits(rounded, end);
  }
  BigNatural scaled(binary.mantissa);
  scaled.MultiplyByPowerOfFive(decimals);
  if (shift >= 0) {
    scaled.ShiftLeft(shift);
  } else {
    scaled.ShiftRightRoundingHalfUp(-shift);
  }
  while (!scaled.IsZero()) {
    const std::uint32_t lowDigits = scaled.DivideByBillion();
    end = scaled.IsZero() ? WriteDigits(std::uint64_t{lowDigits}, end)
                          : WriteDigitsPadded(lowDigits, 9, end);
  }
  return end;
}

char* Fill(char* out, char c, int count) {
  for (; count > 0; --count) *out++ = c;
  return out;
}

}  // namespace

std::size_t WriteFixed(char* out, long double value, int decimals, int minIntegerDigits,
                       bool keepMinusOnZero) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  minIntegerDigits = std::clamp(minIntegerDigits, 0, kMaxMinIntegerDigits);
  char digitBuffer[kMaxDigits];
  char* const digitsEnd = digitBuffer + kMaxDigits;
  const char* const digits = RoundedDigits(value, decimals, digitsEnd);
  const int digitCount = static_cast<int>(digitsEnd - digits);
  const int integerDigits = std::max(digitCount - decimals, 0);
  int integerWidth = std::max(integerDigits, minIntegerDigits);
  if (integerWidth == 0 && decimals == 0) integerWidth = 1;  // never an empty number

  char* p = out;
  if (std::signbit(value) && (digitCount > 0 || keepMinusOnZero)) *p++ = '-';
  p = Fill(p, '0', integerWidth - integerDigits);
  p = std::copy(digits, digits + integerDigits, p);
  if (decimals > 0) {
    *p++ = kDecimalSeparator;
    const int fractionDigits = digitCount - integerDigits;
    p = Fill(p, '0', decimals - fractionDigits);
    p = std::copy(digits + integerDigits, digits + digitCount, p);
  }
  return static_cast<std::size_t>(p - out);
}

long double PowerOfTen(int exponent) {
  if (exponent < static_cast<int>(kExactPowersOfTen.size())) return kExactPowersOfTen[exponent];
  // 10^e = 5^e * 2^e: round 5^e once to 64 bits, the power of two is exact.
  BigNatural power(1);
  power.MultiplyByPowerOfFive(exponent);
  return std::ldexp(power.ToLongDouble(), exponent);
}

}  // namespace QzStrings::Detail
