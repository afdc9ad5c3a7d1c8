// SPDX-License-Identifier: MIT
// The translatable interface texts of unit Declarations: one table, French by default.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Declarations {

// A translatable text: its name (unit and identifier in lower case, "declarations.scalestring"),
// its built-in French default, and its current value, which starts as the default and changes
// only while catalogues are applied at start-up.
struct TInterfaceText {
  std::string_view name;
  std::string_view defaultValue;
  std::string current{defaultValue};
};

// Indexes into the table, in its stored order (the order catalogues are applied in).
enum TextIndex : std::size_t {
  kMainFormTitle,
  kAboutFormTitle,
  kScaleString,
  kResultString,
  kRealString,
  kRealUnitString,
  kReduceString,
  kReduceUnitString,
  kAboutString,
  kQuitString,
  kDescriptionString,
  kIrLedString,
  kRedLedString,
  kOrangeLedString,
  kYellowLedString,
  kGreenLedString,
  kBluLedString,
  kVioletLedString,
  kUvLedString,
  kWhiteLedString,
  kTextCount
};

// The nine LED colour texts, in the order of the LED colour list's entries.
inline constexpr std::size_t kLedColourCount = kWhiteLedString - kIrLedString + 1;
static_assert(kLedColourCount == 9);

using TTextTable = std::array<TInterfaceText, kTextCount>;

// The table itself, for the code that applies catalogues, and for tests.
TTextTable& Texts();

// The current value of one text.
const std::string& Text(TextIndex index);

}  // namespace Declarations
