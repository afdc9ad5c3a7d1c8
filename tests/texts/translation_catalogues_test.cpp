// SPDX-License-Identifier: MIT
// The catalogues shipped in Languages/: each passes "msgfmt -c", and each translates all twenty
// interface texts, found by their references, from the table's own French defaults.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "base/glib_ptr.h"
#include "texts/declarations.h"
#include "texts/po_reader.h"

namespace {

namespace fs = std::filesystem;
using namespace Declarations;

// The directory of shipped catalogues, taken from the VELMORA_LANGUAGES macro.
const fs::path kLanguages = VELMORA_LANGUAGES;

// The languages we ship, and what their file must say it is.
const std::map<std::string, std::string> kShipped = {
    {"en", "Language: en\n"}, {"de", "Language: de\n"}, {"nl", "Language: nl\n"},
    {"es", "Language: es\n"}, {"it", "Language: it\n"},
};

// Templates (.pot) and translations (.po) alike. Sorting gives a fixed order for traces, since
// directory_iterator's order is unspecified.
std::vector<fs::path> Catalogues() {
  std::vector<fs::path> files;
  for (const auto& item : fs::directory_iterator(kLanguages)) {
    if (item.path().extension() == ".po" || item.path().extension() == ".pot") {
      files.push_back(item.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The msgid lines of the entries a "#," comment flags fuzzy (a translation awaiting review);
// the header is not an entry (a template's header is fuzzy by custom).
std::vector<std::string> FuzzyEntries(const fs::path& file) {
  // A "#," line sets fuzzy, and the next msgid line consumes it, so a flag applies only to the
  // entry it precedes.
  std::vector<std::string> flagged;
  std::ifstream in(file);
  bool fuzzy = false;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 tests only for the prefix "msgid ". msgid_plural and msgctxt lines do
    // not match.
    if (line.rfind("msgid ", 0) == 0) {
      if (fuzzy && line != "msgid \"\"") flagged.push_back(line);
      fuzzy = false;
    }
    if (line.rfind("#,", 0) != 0) continue;
    // Splits the flags on commas and trims spaces, tabs and a CR from each. "#, c-format, fuzzy"
    // counts as fuzzy; "fuzzyish" does not.
    std::istringstream flags(line.substr(2));
    for (std::string flag; std::getline(flags, flag, ',');) {
      flag.erase(0, flag.find_first_not_of(" \t\r"));
      flag.erase(flag.find_last_not_of(" \t\r") + 1);
      fuzzy = fuzzy || flag == "fuzzy";
    }
  }
  return flagged;
}

TEST(ShippedCatalogues, PassMsgfmtCheck) {
  const Base::TGlibString msgfmt(g_find_program_in_path("msgfmt"));
  // The check needs msgfmt on PATH. Without it the test is skipped, not failed.
  if (!msgfmt) GTEST_SKIP() << "msgfmt not found (Debian package gettext): check skipped";
  for (const fs::path& file : Catalogues()) {
    SCOPED_TRACE(file.string());
    std::string path = file.string();
    char check[] = "-c";
    char output[] = "-o";
    char devNull[] = "/dev/null";
    // g_spawn_sync takes a mutable argv, hence the char arrays and path.data() instead of string
    // literals.
    char* argv[] = {msgfmt.get(), check, output, devNull, path.data(), nullptr};
    gchar* errors = nullptr;
    gint status = 0;
    // stdout is discarded, and stderr is captured into errors to explain a failure.
    const bool ran = g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr,
                                  nullptr, nullptr, &errors, &status, nullptr);
    // Takes ownership of the captured stderr so it is freed.
    const Base::TGlibString ownedErrors(errors);
    ASSERT_TRUE(ran);
    // A non-zero exit of msgfmt -c fails the file, printing what it reported.
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << errors;
  }
}

// Each file must parse as UTF-8 and hold exactly kTextCount entries, none fuzzy. Each interface
// text must be found through a reference equal to its name alone.
TEST(ShippedCatalogues, EachCoversTheTwentyTextsFromTheirDefaults) {
  std::vector<std::string> found;
  for (const fs::path& file : Catalogues()) {
    SCOPED_TRACE(file.string());
    const bool isTemplate = file.extension() == ".pot";
    const PoReader::TPoResult result = PoReader::ReadPoFile(file.string());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_NE(result.catalogue.header.find("Content-Type: text/plain; charset=UTF-8\n"),
              std::string::npos);
    if (!isTemplate) {
      // Velmora_qz.<code>.po
      const std::string code = file.stem().extension().string().substr(1);
      found.push_back(code);
      // ASSERT: kShipped.at below would throw for a code missing from the map.
      ASSERT_EQ(kShipped.count(code), 1u) << "a catalogue not listed here: add it";
      EXPECT_NE(result.catalogue.header.find(kShipped.at(code)), std::string::npos);
    }
    EXPECT_EQ(result.catalogue.entries.size(), kTextCount);
    EXPECT_EQ(FuzzyEntries(file), std::vector<std::string>());
    for (const TInterfaceText& text : Texts()) {
      SCOPED_TRACE(text.name);
      const auto entry =
          std::find_if(result.catalogue.entries.begin(), result.catalogue.entries.end(),
                       [&](const PoReader::TPoEntry& e) {
                         // The entry's references must be exactly this one name, not a list that
                         // merely contains it.
                         return e.references == std::vector<std::string>{std::string(text.name)};
                       });
      ASSERT_NE(entry, result.catalogue.entries.end()) << "no entry with this reference";
      EXPECT_EQ(entry->msgid, text.defaultValue);
      EXPECT_FALSE(entry->context || entry->msgidPlural);
      if (isTemplate) {
        EXPECT_EQ(entry->msgstr, "");
        continue;
      }
      EXPECT_FALSE(entry->msgstr.empty());
      // The program's name stays; each LED colour keeps its voltage, e.g. "(1.7V)".
      if (text.name == "declarations.mainformtitle") {
        EXPECT_EQ(entry->msgstr, "Velmora.qz");
      }
      const std::size_t voltage = text.defaultValue.find(" (");
      if (voltage != std::string_view::npos) {
        const std::string suffix(text.defaultValue.substr(voltage));
        // Keeps the translation longer than the suffix, so the compare below cannot start before
        // the beginning of msgstr.
        EXPECT_GT(entry->msgstr.size(), suffix.size());
        EXPECT_EQ(
            entry->msgstr.compare(entry->msgstr.size() - suffix.size(), suffix.size(), suffix), 0)
            << entry->msgstr;
      }
    }
  }
  // One code is pushed per .po file, so the counts match when every listed language has its file.
  EXPECT_EQ(found.size(), kShipped.size()) << "a listed language has no catalogue";
}

}  // namespace
