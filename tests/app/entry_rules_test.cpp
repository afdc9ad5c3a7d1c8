// SPDX-License-Identifier: MIT
// Key filter and reading rule of the numeric fields, without a display.
#include "app/entry_rules.h"

#include <clocale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "valuefmt/number_format.h"

namespace {

TEST(FilterKey, AcceptsDigitsSeparatorAndBackspaceOnly) {
  // Every ASCII and Latin-1 character, plus a few that only an input method produces.
  std::vector<char32_t> keys;
  for (char32_t c = 1; c < 0x100; ++c) keys.push_back(c);
  for (char32_t c : {U'\u066B', U'\u2024', U'\uFF0C', U'\uFF0E', U'\u0661', U'\U0001F600'}) {
    keys.push_back(c);
  }
  for (char32_t key : keys) {
    SCOPED_TRACE(static_cast<unsigned>(key));
    const char32_t out = EntryRules::FilterKey(key);
    if ((key >= U'0' && key <= U'9') || key == U'\b' || key == U'.') {
      EXPECT_EQ(out, key);
    } else if (key == U',') {
      EXPECT_EQ(out, U'.');
    } else {
      EXPECT_EQ(out, U'\0');
    }
  }
}

struct ReadCase {
  std::string text;
  bool special;
  long double value;
};

// Outcome of every text that converts; failures are checked separately below.
const ReadCase kReadCases[] = {
    {"12", false, 12.0L},
    {"1.5", false, 1.5L},
    {"1.", false, 1.0L},
    {".5", false, 0.5L},
    {"007", false, 7.0L},
    {"", true, 0.0L},
    {"-", true, 0.0L},
    {"-4", false, -4.0L},
    {"+4", false, 4.0L},
    {"2e3", false, 2000.0L},
    {"2E+3", false, 2000.0L},
    {"5e-1", false, 0.5L},
    {" 12 ", false, 12.0L},
    {"\t12\n", false, 12.0L},
    {"0.1", false, 0.1L},  // nearest extended value, not a double widened
    {"1e-5000", false, 0.0L},
    // A 40-digit text: only its first 32 digits are read.
    {"1234567890123456789012345678901234567890", false, 12345678901234567890123456789012.0L},
};

TEST(ReadNumber, ConvertsValidTextsAndSpecialTexts) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE("text: \"" + c.text + "\"");
    const EntryRules::TReading r = EntryRules::ReadNumber(c.text);
    EXPECT_EQ(r.special, c.special);
    if (!c.special) {
      EXPECT_EQ(r.value, c.value);
    }
  }
}

TEST(ReadNumber, RejectsNonNumbersWithTheCutTextInTheMessage) {
  const std::string kLong40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const struct {
    std::string text;
    std::string message;
  } kFailures[] = {
      {".", "\".\" is an invalid float"},
      {"1.2.3", "\"1.2.3\" is an invalid float"},
      {"1..2", "\"1..2\" is an invalid float"},
      {"1,5", "\"1,5\" is an invalid float"},
      {"abc", "\"abc\" is an invalid float"},
      {"--", "\"--\" is an invalid float"},
      {"+", "\"+\" is an invalid float"},
      {"-.", "\"-.\" is an invalid float"},
      {" ", "\" \" is an invalid float"},
      {"1e", "\"1e\" is an invalid float"},
      {"1e+", "\"1e+\" is an invalid float"},
      {"e5", "\"e5\" is an invalid float"},
      {"1 2", "\"1 2\" is an invalid float"},
      {"inf", "\"inf\" is an invalid float"},
      {"nan", "\"nan\" is an invalid float"},
      {"0x10", "\"0x10\" is an invalid float"},
      {"1e99999", "\"1e99999\" is an invalid float"},  // no extended value that large
      {"١٢", "\"١٢\" is an invalid float"},            // Arabic-Indic digits are not digits here
      {kLong40, "\"" + kLong40.substr(0, 32) + "\" is an invalid float"},
  };
  for (const auto& f : kFailures) {
    SCOPED_TRACE("text: \"" + f.text + "\"");
    try {
      EntryRules::ReadNumber(f.text);
      ADD_FAILURE() << "no conversion error";
    } catch (const QzStrings::EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), f.message);
    }
  }
}

TEST(ReadNumber, IgnoresTheLocale) {
  // Under a French locale strtold would read "1,5" and stop at "1.5"; our rule must not move.
  if (!std::setlocale(LC_ALL, "fr_FR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    GTEST_SKIP() << "no French or German locale installed";
  }
  EXPECT_EQ(EntryRules::ReadNumber("1.5").value, 1.5L);
  EXPECT_THROW(EntryRules::ReadNumber("1,5"), QzStrings::EConvertError);
  std::setlocale(LC_ALL, "C");
}

// The LED count field (1 to 20) as it is typed into: only a count in range changes the count.
TEST(ReadCount, DigitsWithinRangeOnly) {
  const struct {
    const char* text;
    std::optional<int> count;
  } kCases[] = {
      {"1", 1},
      {"3", 3},
      {"20", 20},
      {"007", 7},
      {"", std::nullopt},
      {"0", std::nullopt},
      {"00", std::nullopt},
      {"21", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"3.7", std::nullopt},
      {"1e1", std::nullopt},
      {" 5 ", std::nullopt},
      {"abc", std::nullopt},
      {"5 ", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EntryRules::ReadCount(c.text, 1, 20), c.count);
  }
}

// Leaving the field: whole numbers come within range, any other text back to the count held.
TEST(CountWhenLeft, WholeNumbersClampedOtherTextsKeepTheCount) {
  const struct {
    const char* text;
    int held;
    int count;
  } kCases[] = {
      {"3", 1, 3},
      {"007", 5, 7},
      {"0", 5, 1},
      {"-3", 5, 1},
      {"-0", 5, 1},
      {"+4", 5, 4},
      {"21", 5, 20},
      {"25", 5, 20},
      {"99999999999999999999999", 5, 20},
      {"-99999999999999999999999", 5, 1},
      {"", 5, 5},
      {"abc", 5, 5},
      {"3.7", 5, 5},
      {"1e1", 5, 5},
      {" 5 ", 7, 7},
      {"-", 5, 5},
      {"+", 5, 5},
      {"--3", 5, 5},
      {"3-", 5, 5},
      {"12abc", 4, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EntryRules::CountWhenLeft(c.text, c.held, 1, 20), c.count);
  }
}

}  // namespace
