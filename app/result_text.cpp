// SPDX-License-Identifier: MIT
// Results as text.
#include "app/result_text.h"

#include <array>
#include <cmath>

#include "calculators/led_power.h"
#include "valuefmt/fixed_notation.h"
#include "valuefmt/qzstrings.h"

namespace Results {
namespace {

// Colour names by band value + 2 (silver first), IEC 60062.
constexpr std::array<std::string_view, 12> kColourNames = {
    "argent", "or",   "noir", "marron", "rouge", "orange",
    "jaune",  "vert", "bleu", "violet", "gris",  "blanc",
};
// Each name sits at its band value plus 2, so silver (-2) is at 0, gold (-1) at 1, and black (0)
// at 2.
static_assert(kColourNames.size() == 12, "silver and gold, then the ten digits");

// The fractions of a watt resistors are sold in, as their own characters.
struct TFraction {
  long double watts;
  std::string_view text;
};
// A rating gets its fraction character only when it equals 0.125, 0.25 or 0.5 exactly. These three
// are exact in binary, so an exact comparison can match them; any other value is written in whole
// watts.
constexpr std::array<TFraction, 3> kFractions = {{{0.125L, "⅛"}, {0.25L, "¼"}, {0.5L, "½"}}};

// Decimals of a mask: its "0"s after the first ".".
int Decimals(std::string_view mask) {
  // For example, "0.00" gives 2 and "0" gives 0. Only '0' characters after the point count, and a
  // mask with no point, or an empty mask, gives 0.
  const std::size_t point = mask.find('.');
  if (point == std::string_view::npos) return 0;
  int decimals = 0;
  for (char c : mask.substr(point + 1)) decimals += c == '0';
  return decimals;
}

// A nullopt here means the number cannot be written, and ResultText shows kNoResult in its place.
// kSIPrefix never gives nullopt; it takes whatever the formatter writes.
std::optional<std::string> NumberText(const TTextForm& form, long double value) {
  switch (form.notation) {
    case TNotation::kSIPrefix:
      return QzStrings::FormatWithSIPrefix(form.mask, value);
    case TNotation::kSIPrefixWhole: {
      if (!std::isfinite(value)) return std::nullopt;
      bool cut = false;
      // This overload reports through cut whether the formatter had to shorten the text.
      std::string text = QzStrings::FormatWithSIPrefix(form.mask, value, cut);
      if (cut) return std::nullopt;
      return text;
    }
    case TNotation::kFixed:
      return QzStrings::FormatFixed(value, Decimals(form.mask));
    case TNotation::kRating:
      for (const TFraction& fraction : kFractions) {
        if (value == fraction.watts) return std::string(fraction.text);
      }
      return QzStrings::FormatFixed(value, 0);
    case TNotation::kBandWords: {
      const std::optional<Calculators::TBandColours> code = Calculators::FourBandCode(value);
      // A resistance without a four-band code gives an empty string, not nullopt, so the "%s"
      // pattern shows nothing instead of "---".
      return code ? BandWords(*code) : std::string();
    }
  }
  return std::nullopt;
}

// The pattern with text in place of its "%s".
std::string Put(std::string_view pattern, const std::string& text) {
  // Only the first "%s" is replaced: "1 : %s" with "40" gives "1 : 40". A pattern without "%s"
  // comes back as it is and drops the text.
  const std::size_t at = pattern.find("%s");
  if (at == std::string_view::npos) return std::string(pattern);
  std::string result(pattern.substr(0, at));
  result += text;
  result += pattern.substr(at + 2);
  return result;
}

}  // namespace

std::optional<std::string> ResultText(const TTextForm& form, const Calculators::TQuantity& number) {
  // With no noResult text the control keeps its text, except when the limit is kNoAnswer, which
  // GradeTab's Asked sets on the entry not typed into.
  if (!number.valid) {
    // An entry that keeps what was typed into it still shows that it has no answer when asked.
    if (!form.noResult) {
      if (number.limit == Calculators::TLimit::kNoAnswer) return std::string(kNoResult);
      return std::nullopt;
    }
    return std::string(form.noResult);
  }
  // A number that is valid but cannot be written shows kNoResult, never the pattern.
  const std::optional<std::string> text = NumberText(form, number.value);
  if (!text) return std::string(kNoResult);
  return Put(form.pattern, *text);
}

namespace {

// A limit's figure with its unit, its decimals as far as they count: "1.25 V", "5 mA", "40 V".
std::string Figure(long double value, std::string_view unit) {
  // Any zeros after the point are trimmed back to the space, and so is a bare point. "5.00 m"
  // becomes "5 m" and then "5 mA". In "40.00 ", the point stops the trim, so the zero of 40 stays.
  // Text with no space gets a space before the unit.
  std::string text = QzStrings::FormatWithSIPrefix("0.00", value);
  std::size_t end = text.find(' ');
  if (end == std::string::npos) return text + ' ' + std::string(unit);
  while (text[end - 1] == '0') text.erase(--end, 1);
  if (text[end - 1] == '.') text.erase(--end, 1);
  return text + std::string(unit);
}

}  // namespace

std::string LimitText(const Calculators::TQuantity& number) {
  using Calculators::TLimit;
  if (number.valid) return "";
  switch (number.limit) {
    case TLimit::kNone:
    case TLimit::kNoAnswer:
      return "";
    case TLimit::kSupplyTooLow:
      // bound is the LED count: exactly 1 reads "la LED", and 3 reads "pour 3 LEDs".
      if (number.bound == 1.0L) return "la tension ne suffit pas pour la LED";
      return "la tension ne suffit pas pour " + QzStrings::FormatFixed(number.bound, 0) + " LEDs";
    case TLimit::kAboveLargestRating:
      return "plus de " + Figure(number.bound, "W") + " à dissiper : pas de résistance courante";
    case TLimit::kNotAboveOwnVoltage:
      return "la tension doit dépasser les " + Figure(number.bound, "V") + " du régulateur";
    case TLimit::kInputAboveMaximum:
      return "l'entrée dépasserait les " + Figure(number.bound, "V") +
             " que supporte le régulateur";
    case TLimit::kNotAbovePinCurrent:
      return "le courant doit dépasser les " + Figure(number.bound, "A") +
             " que consomme le régulateur";
  }
  // Reached only by a limit value outside the cases above.
  return "";
}

std::string BandWords(const Calculators::TBandColours& colours) {
  std::string words;
  for (int colour : colours) {
    if (!words.empty()) words += ", ";
    // The 2 shifts silver's -2 onto "argent" at index 0.
    words += kColourNames[static_cast<std::size_t>(colour + 2)];
  }
  return words;
}

}  // namespace Results
