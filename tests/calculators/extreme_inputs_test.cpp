// SPDX-License-Identifier: MIT
// Whatever number reaches a calculator, its labels hold a plain result, the units alone, "---" or
// nothing: never an infinity, a NaN, or a number cut short by the formatter.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/led.h"
#include "calculators/regulator.h"
#include "tests/calculators/shown_texts.h"

namespace {

using namespace Calculators;
using ShownTexts::GroupTexts;

using Limits = std::numeric_limits<long double>;

std::vector<long double> ExtremeInputs() {
  return {0.0L,
          -0.0L,
          Limits::denorm_min(),
          -Limits::denorm_min(),
          Limits::min(),
          1e-4000L,
          -1e-4000L,
          1e-30L,
          0.05L,
          1.0L,
          -1.0L,
          1.25L,
          5.0L,
          12.0L,
          1e30L,
          -1e30L,
          1e270L,
          1e280L,
          9e4000L,
          -9e4000L,
          Limits::max(),
          Limits::lowest(),
          Limits::quiet_NaN(),
          -Limits::quiet_NaN(),
          Limits::infinity(),
          -Limits::infinity()};
}

// A non-negative number with one or two decimals, a blank, an optional SI prefix, then the unit;
// or the unit alone. (Checked by hand: std::regex trips GCC 12's uninitialised-use warning.)
bool IsPlainValue(const std::string& text, const std::string& unit) {
  if (text.size() < unit.size() ||
      text.compare(text.size() - unit.size(), unit.size(), unit) != 0) {
    return false;
  }
  std::string_view number(text.data(), text.size() - unit.size());
  if (number.empty()) return true;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = 0;
  while (i < number.size() && isDigit(number[i])) ++i;
  if (i == 0 || i == number.size() || number[i] != '.') return false;
  const std::size_t decimals = ++i;
  while (i < number.size() && isDigit(number[i])) ++i;
  if (i - decimals < 1 || i - decimals > 2 || i == number.size() || number[i] != ' ') return false;
  const std::string_view prefix = number.substr(i + 1);
  static const std::string_view kPrefixes[] = {"",  "y", "z", "a", "f", "p", "n", "\xC2\xB5", "m",
                                               "k", "M", "G", "T", "P", "E", "Z", "Y"};
  for (std::string_view p : kPrefixes) {
    if (prefix == p) return true;
  }
  return false;
}

TEST(ExtremeInputs, LedLabelsStayPlain) {
  for (long double supply : ExtremeInputs()) {
    for (int colorIndex = -1; colorIndex <= 9; ++colorIndex) {
      for (bool lowPower : {false, true}) {
        for (bool e24 : {false, true}) {
          const ShownTexts::LedTexts r = ShownTexts::Led(colorIndex, supply, lowPower, e24);
          SCOPED_TRACE(testing::Message()
                       << static_cast<double>(supply) << " colour " << colorIndex << " lowPower "
                       << lowPower << " e24 " << e24 << ": " << r.resistor << " / " << r.current);
          EXPECT_TRUE(r.resistor == "---" || IsPlainValue(r.resistor, "Ω"));
          EXPECT_TRUE(IsPlainValue(r.current, "A"));
          // Without a resistor the current is the nominal one when the supply is below the LED's
          // voltage (or not a number), and that through the (snapped) resistor when the resistor
          // is only too long to write: the nominal one unsnapped, at most 10 % less snapped.
          if (r.resistor == "---") {
            const bool below = !(supply >= ForwardVoltage(colorIndex));
            if (below || !e24) {
              EXPECT_EQ(r.current, lowPower ? "2.0 mA" : "20.0 mA");
            } else {
              const std::string_view shown(r.current);
              ASSERT_EQ(shown.substr(shown.size() - 3), " mA");
              const double milliamps = std::stod(std::string(shown.substr(0, shown.size() - 3)));
              const double nominal = lowPower ? 2.0 : 20.0;
              EXPECT_LE(milliamps, nominal);
              EXPECT_GE(milliamps, nominal / 1.1 - 0.05);
            }
          }
        }
      }
    }
  }
}

// A group without a resistor shows "---" and nothing; otherwise each label shows its number, or
// "---" when that number alone is too large to write.
void ExpectPlainGroup(const GroupTexts& r, const std::string& unit) {
  SCOPED_TRACE(testing::Message() << r.resistor << " / " << r.result);
  if (r.result.empty()) {
    EXPECT_EQ(r.resistor, "---");
    return;
  }
  EXPECT_TRUE(r.resistor == "---" || IsPlainValue(r.resistor, "Ω"));
  EXPECT_TRUE(r.result == "---" || IsPlainValue(r.result, unit));
  // A voltage or current obtained is never zero, so never the unit alone.
  EXPECT_NE(r.result, unit);
}

TEST(ExtremeInputs, RegulatorLabelsStayPlain) {
  FillRegulatorTable();
  std::vector<std::optional<long double>> inputs = {std::nullopt};
  for (long double input : ExtremeInputs()) inputs.push_back(input);
  for (int index = -1; index <= 10; ++index) {
    const TRegulatorData data = SelectRegulator(index);
    for (const std::optional<long double>& input : inputs) {
      for (bool e24 : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << "regulator " << index << " input "
                     << (input ? static_cast<double>(*input) : -12345.0) << " e24 " << e24);
        ExpectPlainGroup(ShownTexts::VoltageGroup(index, data, input, e24), "V");
        ExpectPlainGroup(ShownTexts::CurrentGroup(data, input, e24), "A");
      }
    }
  }
}

}  // namespace
