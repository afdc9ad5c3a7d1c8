// SPDX-License-Identifier: MIT
// Every constant of the calculators is the long double nearest to its decimal definition, with
// the reference computed exactly (integer arithmetic on the fraction, rounded once, to even);
// the E24 table is the IEC 60063 series; and every list item that writes its number ("(1/87)",
// "(2.3V)", "143", "LM7805") in the main window's description or in the interface texts
// stands for the table entry at its position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calculators/led.h"
#include "calculators/rail_code.h"
#include "calculators/regulator.h"
#include "calculators/scale.h"
#include "texts/declarations.h"
#include "valuefmt/qzstrings.h"

namespace {

using namespace Calculators;
using Wide = unsigned __int128;

// A positive fraction num / den of integers.
struct Fraction {
  Wide num;
  Wide den;
};

// "20.32" is 2032 / 100; "1/20.32" is 100 / 2032. Digits and at most one point only.
Fraction ParseDefinition(std::string_view text) {
  const auto decimal = [](std::string_view digits) {
    Fraction f{0, 1};
    bool afterPoint = false;
    for (const char c : digits) {
      if (c == '.') {
        afterPoint = true;
        continue;
      }
      EXPECT_TRUE(c >= '0' && c <= '9') << "definition " << std::string(digits);
      f.num = f.num * 10 + static_cast<unsigned>(c - '0');
      if (afterPoint) f.den *= 10;
    }
    return f;
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return decimal(text);
  const Fraction top = decimal(text.substr(0, slash));
  const Fraction bottom = decimal(text.substr(slash + 1));
  return {top.num * bottom.den, top.den * bottom.num};
}

// The long double nearest to num / den (ties to even), for fractions between 2^-40 and 2^40:
// the 64-bit mantissa is the integer quotient of num * 2^k / den, rounded by its remainder.
long double Nearest(Fraction f) {
  constexpr Wide kTop = Wide(1) << 64;
  int k = 0;
  Wide scaled = f.num;
  while (scaled / f.den < kTop / 2) {
    scaled <<= 1;
    ++k;
  }
  while (scaled / f.den >= kTop) {  // num / den of 2^64 or more
    f.den <<= 1;
    --k;
  }
  Wide mantissa = scaled / f.den;
  const Wide twiceRemainder = 2 * (scaled % f.den);
  if (twiceRemainder > f.den || (twiceRemainder == f.den && (mantissa & 1) != 0)) ++mantissa;
  // At most 2^64: exact as a long double, and so is the power of two.
  return std::ldexp(static_cast<long double>(mantissa), -k);
}

long double Nearest(std::string_view definition) {
  return Nearest(ParseDefinition(definition));
}

struct ConstantCase {
  std::string name;
  long double value;
  std::string definition;
};

std::vector<ConstantCase> AllConstants() {
  std::vector<ConstantCase> cases;
  // Model size / real size: 1/N for the ratio each item of ScaleComboBox names.
  const char* const kScaleRatios[] = {"1/1",   "1/20.32", "1/22.5", "1/24",   "1/32", "1/43.5",
                                      "1/45",  "1/48",    "1/64",   "1/76.2", "1/87", "1/120",
                                      "1/148", "1/150",   "1/160",  "1/220",  "1/440"};
  static_assert(std::size(kScaleRatios) == ScaleFactors.size());
  for (std::size_t i = 0; i < ScaleFactors.size(); ++i) {
    cases.push_back({"ScaleFactors[" + std::to_string(i) + "]", ScaleFactors[i], kScaleRatios[i]});
  }
  const char* const kVoltages[] = {"1.6", "1.7", "2.0", "2.1", "2.3", "2.6", "2.8", "3.1", "3.5"};
  static_assert(std::size(kVoltages) == ForwardVoltageTable.size());
  for (std::size_t i = 0; i < ForwardVoltageTable.size(); ++i) {
    cases.push_back(
        {"ForwardVoltageTable[" + std::to_string(i) + "]", ForwardVoltageTable[i], kVoltages[i]});
  }
  cases.push_back({"LedNormalCurrent", LedNormalCurrent, "0.02"});
  cases.push_back({"LedLowPowerCurrent", LedLowPowerCurrent, "0.002"});
  const char* const kCodes[] = {"1.43", "1.24", "1",    "0.83", "0.8",
                                "0.75", "0.7",  "0.55", "0.5",  "0.4"};
  static_assert(std::size(kCodes) == CodeFactors.size());
  for (std::size_t i = 0; i < CodeFactors.size(); ++i) {
    cases.push_back({"CodeFactors[" + std::to_string(i) + "]", CodeFactors[i], kCodes[i]});
  }
  cases.push_back({"Code100Height", Code100Height, "0.00254"});
  cases.push_back({"AdjustResistor", AdjustResistor, "240"});
  // MaxInputVoltage, RefVoltage, PinCurrent, DropoutVoltage of each regulator, in list order.
  const char* const kRegulators[][4] = {
      {"40", "1.25", "0.00005", "3"}, {"35", "5", "0.005", "2"},   {"35", "6", "0.005", "2"},
      {"35", "8", "0.005", "2"},      {"35", "9", "0.005", "2"},   {"35", "10", "0.0051", "2"},
      {"35", "12", "0.0051", "2"},    {"35", "15", "0.0052", "2"}, {"35", "18", "0.0052", "2"},
      {"40", "24", "0.0052", "2"}};
  static_assert(std::size(kRegulators) == kRegulatorData.size());
  for (std::size_t i = 0; i < kRegulatorData.size(); ++i) {
    const TRegulatorData& d = kRegulatorData[i];
    const std::string at = "[" + std::to_string(i) + "].";
    cases.push_back(
        {"kRegulatorData" + at + "MaxInputVoltage", d.MaxInputVoltage, kRegulators[i][0]});
    cases.push_back({"kRegulatorData" + at + "RefVoltage", d.RefVoltage, kRegulators[i][1]});
    cases.push_back({"kRegulatorData" + at + "PinCurrent", d.PinCurrent, kRegulators[i][2]});
    cases.push_back(
        {"kRegulatorData" + at + "DropoutVoltage", d.DropoutVoltage, kRegulators[i][3]});
  }
  return cases;
}

// The reference itself, on values whose nearest long double is known independently.
TEST(ExactReference, RoundsOnceToTheNearest) {
  EXPECT_EQ(Nearest("1/1"), 1.0L);
  EXPECT_EQ(Nearest("1/64"), 0.015625L);
  EXPECT_EQ(Nearest("43.5"), 43.5L);
  // A decimal literal is rounded once by the compiler, correctly.
  EXPECT_EQ(Nearest("0.1"), 0.1L);
  EXPECT_EQ(Nearest("0.00254"), 0.00254L);
  EXPECT_EQ(Nearest("1/3"), 1.0L / 3);
  EXPECT_EQ(Nearest("1/87"), 1.0L / 87);
  // 2^64 + 1 lies just above a tie between 2^64 and its successor: it rounds to 2^64.
  EXPECT_EQ(Nearest(Fraction{(Wide(1) << 64) + 1, 1}), std::ldexp(1.0L, 64));
}

TEST(ConstantTables, HoldTheNearestExtendedValueToTheirDefinitions) {
  for (const ConstantCase& c : AllConstants()) {
    SCOPED_TRACE(c.name + " = " + c.definition);
    const long double nearest = Nearest(c.definition);
    // Equal, or by how many units in the last place it misses.
    EXPECT_EQ(c.value, nearest) << "off by "
                                << static_cast<double>(
                                       (c.value - nearest) /
                                       (std::nextafter(nearest, 2 * nearest) - nearest))
                                << " ulp";
  }
}

// The E24 series of IEC 60063, as its values are written: every one snaps to itself in each
// decade where it is an integer, and the smallest value above a series value snaps to the next.
TEST(ConstantTables, E24IsTheIecSeries) {
  const char* const kE24[] = {"1.0", "1.1", "1.2", "1.3", "1.5", "1.6", "1.8", "2.0",
                              "2.2", "2.4", "2.7", "3.0", "3.3", "3.6", "3.9", "4.3",
                              "4.7", "5.1", "5.6", "6.2", "6.8", "7.5", "8.2", "9.1"};
  for (std::size_t i = 0; i < std::size(kE24); ++i) {
    SCOPED_TRACE(kE24[i]);
    // The two digits as an integer ("4.7" is 47), times a tenth of the decade: exact.
    const auto digits = [](const char* text) {
      return static_cast<long double>(ParseDefinition(text).num);
    };
    for (long double decade : {10.0L, 100.0L, 1000.0L, 1e6L}) {
      const long double value = digits(kE24[i]) * (decade / 10);
      const long double next =
          i + 1 < std::size(kE24) ? digits(kE24[i + 1]) * (decade / 10) : 10 * decade;
      EXPECT_EQ(QzStrings::RoundToESeries(24, value), value);
      // A hundredth and a half of the decade's unit above a series value snaps up (a mere
      // hundredth may come out a hair below it after the divisions by ten).
      EXPECT_EQ(QzStrings::RoundToESeries(24, value + decade * 3 / 200), next);
    }
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The items of a list store of the main window's description, in order.
std::vector<std::string> ListItems(const std::string& ui, const std::string& storeId) {
  std::vector<std::string> items;
  const std::size_t begin = ui.find("<object class=\"GtkListStore\" id=\"" + storeId + "\"");
  EXPECT_NE(begin, std::string::npos) << storeId;
  if (begin == std::string::npos) return items;
  const std::size_t end = ui.find("</object>", begin);
  static constexpr std::string_view kOpen = "<col id=\"0\">";
  for (std::size_t at = ui.find(kOpen, begin); at < end; at = ui.find(kOpen, at)) {
    at += kOpen.size();
    items.push_back(ui.substr(at, ui.find("</col>", at) - at));
  }
  return items;
}

// What the item writes between its last "(" and the closing ")" or "V)": "1/87", "2.3".
std::string WrittenNumber(const std::string& item, std::string_view suffix) {
  const std::size_t open = item.rfind('(');
  EXPECT_NE(open, std::string::npos) << item;
  EXPECT_GE(item.size(), suffix.size());
  EXPECT_EQ(item.substr(item.size() - suffix.size()), suffix) << item;
  if (open == std::string::npos || item.size() < open + 1 + suffix.size()) return "0";
  return item.substr(open + 1, item.size() - suffix.size() - open - 1);
}

TEST(ListItems, WriteTheValueOfTheirTableEntry) {
  const std::string ui = ReadFile(std::string(VELMORA_ROOT) + "/app/main_form.ui");

  const std::vector<std::string> scales = ListItems(ui, "ScaleItems");
  ASSERT_EQ(scales.size(), ScaleFactors.size());
  for (std::size_t i = 0; i < scales.size(); ++i) {
    SCOPED_TRACE(scales[i]);
    EXPECT_EQ(ScaleFactors[i], Nearest(WrittenNumber(scales[i], ")")));
  }

  // The colour list is rewritten at start-up from the interface texts: both must agree.
  const std::vector<std::string> colours = ListItems(ui, "LedColorItems");
  ASSERT_EQ(colours.size(), ForwardVoltageTable.size());
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const std::string text(Declarations::Texts()[Declarations::kIrLedString + i].defaultValue);
    SCOPED_TRACE(colours[i] + " / " + text);
    EXPECT_EQ(colours[i], text);
    EXPECT_EQ(ForwardVoltageTable[i], Nearest(WrittenNumber(colours[i], "V)")));
  }

  // A rail code is the height in thousandths of an inch: the factor is the code / 100.
  const std::vector<std::string> codes = ListItems(ui, "CodeItems");
  ASSERT_EQ(codes.size(), CodeFactors.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    SCOPED_TRACE(codes[i]);
    EXPECT_EQ(CodeFactors[i], Nearest(codes[i] + "/100"));
  }

  // A 78xx holds xx volts; the LM317 comes first.
  const std::vector<std::string> regulators = ListItems(ui, "RegulItems");
  ASSERT_EQ(regulators.size(), kRegulatorData.size());
  EXPECT_EQ(regulators[0], "LM317");
  for (std::size_t i = 1; i < regulators.size(); ++i) {
    SCOPED_TRACE(regulators[i]);
    ASSERT_EQ(regulators[i].rfind("LM78", 0), 0u);
    EXPECT_EQ(kRegulatorData[i].RefVoltage, Nearest(regulators[i].substr(4)));
  }
}

}  // namespace
