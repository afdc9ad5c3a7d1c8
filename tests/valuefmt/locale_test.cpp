// SPDX-License-Identifier: MIT
// The printers under a French locale, as gtk_init leaves the C library: still "." and no
// grouping.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "valuefmt/fixed_notation.h"
#include "valuefmt/qzstrings.h"

namespace {

constexpr const char* kFrench = "fr_FR.UTF-8";

class FrenchLocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    if (std::setlocale(LC_ALL, kFrench) == nullptr) CompileFrenchLocale();
    if (std::setlocale(LC_ALL, kFrench) == nullptr) {
      GTEST_SKIP() << kFrench << " is not installed and localedef could not build it";
    }
    // The premise: printf now writes a decimal comma.
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    ASSERT_STREQ(text, "2,5");
  }

  void TearDown() override {
    std::setlocale(LC_ALL, "C");
    if (!privateLocales_.empty()) {
      unsetenv("LOCPATH");
      std::error_code ignored;
      std::filesystem::remove_all(privateLocales_, ignored);
    }
  }

 private:
  // Builds the locale into a private folder read through LOCPATH: nothing on the system changes.
  void CompileFrenchLocale() {
    char folder[] = "/tmp/velmora-locale-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    privateLocales_ = folder;
    const std::string command =
        "localedef -i fr_FR -f UTF-8 '" + privateLocales_ + "/" + kFrench + "' >/dev/null 2>&1";
    // localedef exits non-zero on mere warnings; whether setlocale succeeds is what counts.
    [[maybe_unused]] const int status = std::system(command.c_str());
    setenv("LOCPATH", folder, 1);
  }

  std::string privateLocales_;
};

TEST_F(FrenchLocaleTest, PrintersIgnoreTheLocale) {
  EXPECT_EQ(QzStrings::FormatFixed((1.0L / 87 * 1) * 1000, 1), "11.5");
  EXPECT_EQ(QzStrings::FormatFixed((100 / (1.0L / 87)) / 1000, 3), "8.700");
  EXPECT_EQ(QzStrings::FormatFixed(1234567.25L, 1), "1234567.3");
  EXPECT_EQ(QzStrings::FormatFixed(-0.0001L, 1), "0.0");
  EXPECT_EQ(QzStrings::FormatWithSIPrefix("0.00", 1.2345e3L), "1.23 k");
  EXPECT_EQ(QzStrings::FormatWithSIPrefix("0.0", 12.25L), "12.3 ");
  EXPECT_EQ(QzStrings::FormatWithSIPrefix("0.0", 4.7e-6L), "4.7 \xC2\xB5");
  EXPECT_EQ(QzStrings::RoundToESeries(24, 485), 510);
}

}  // namespace
