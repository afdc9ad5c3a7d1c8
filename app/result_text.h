// SPDX-License-Identifier: MIT
// How a result's number becomes the text its control shows: the one place where the results
// of the four calculators are written as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calculators/led_power.h"
#include "calculators/quantity.h"

namespace Results {

// Written where there is no result to show, and where a number cannot be written whole.
inline constexpr std::string_view kNoResult = "---";

enum class TNotation {
  // Engineering notation with an SI prefix (FormatWithSIPrefix), as the formatter writes it:
  // zero and NaN leave the unit alone.
  kSIPrefix,
  // The same, or kNoResult for a number that cannot be shown honestly: an infinity, NaN, or a
  // magnitude so large that the formatter had to cut its text (the cut drops the SI prefix, so
  // the digits left would read as a wrong number). A text of exactly 255 bytes is whole.
  kSIPrefixWhole,
  // Fixed notation, the mask's decimals; kNoResult for an infinity or NaN.
  kFixed,
  // A power rating as it is sold: "⅛", "¼", "½", or whole watts.
  kRating,
  // The four colour bands of a resistance, in words ("vert, bleu, marron, or"); blank for a
  // value without a four-band code.
  kBandWords,
};

// How one result is written.
struct TTextForm {
  TNotation notation;
  const char* mask;      // "0.00": the number's decimals (kSIPrefix*, kFixed)
  const char* pattern;   // "%sΩ": the number's text in place of %s
  const char* noResult;  // shown when there is no number; nullptr: the control keeps its text
};

// The text of a result, or nullopt when the control keeps the text it has.
std::optional<std::string> ResultText(const TTextForm& form, const Calculators::TQuantity& number);

// Why a result has no number, in words, where a limit leaves none ("la tension ne suffit pas
// pour 3 LEDs"); "" for a number, or where nothing was asked.
std::string LimitText(const Calculators::TQuantity& number);

// Four colour bands in words, first to last: "vert, bleu, marron, or".
std::string BandWords(const Calculators::TBandColours& colours);

}  // namespace Results
