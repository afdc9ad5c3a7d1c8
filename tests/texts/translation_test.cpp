// SPDX-License-Identifier: MIT
// The language codes and the catalogue-applying rule, without a display: catalogues are written
// into a temporary working directory, the environment is set, and the table is read back.
#include "texts/translation.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "texts/declarations.h"

namespace {

namespace fs = std::filesystem;
using namespace Declarations;

// ---------------------------------------------------------------------------------------------
// Helpers: environment, working directory, files, the debug log.

constexpr const char* kLanguageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Restores the language variables when it goes out of scope.
class EnvironmentGuard {
 public:
  // Records each language variable, keeping an unset variable as nullopt rather than as an empty
  // string. The destructor can then unset it again, since an empty value is still a set variable.
  EnvironmentGuard() {
    for (const char* name : kLanguageVariables) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  ~EnvironmentGuard() {
    // Puts every recorded variable back; a variable that was unset at construction is unset again
    // rather than left with a test's value.
    for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
  }
  // nullptr unsets.
  static void Set(const char* name, const char* value) {
    // The third argument 1 makes setenv replace an existing value instead of keeping it.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }

 private:
  // Keyed by variable name; nullopt marks a variable that was unset when the guard was made.
  std::map<std::string, std::optional<std::string>> saved_;
};

// A temporary directory that is the working directory until it goes out of scope.
class TempWorkingDirectory {
 public:
  // previous_ is declared before root_, so the old working directory is captured before anything
  // else happens. The tests work inside root/work, so Root() itself and anything placed beside
  // "work" lie outside the working directory. This is what lets the symlink and "elsewhere" cases
  // put files where a relative Languages path cannot reach.
  TempWorkingDirectory() : previous_(fs::current_path()) {
    // g_dir_make_tmp replaces XXXXXX and creates the directory. It returns a newly allocated name,
    // which is copied into root_ and then freed with g_free.
    gchar* made = g_dir_make_tmp("velmora-translation-XXXXXX", nullptr);
    root_ = made;
    g_free(made);
    // Languages is created up front because Lang() and the catalogue pattern resolve relative to
    // the working directory.
    fs::create_directories(root_ / "work" / "Languages");
    fs::current_path(root_ / "work");
  }
  ~TempWorkingDirectory() {
    // The old working directory is restored first, so the tree being removed is no longer current.
    fs::current_path(previous_);
    // Errors are collected in an error_code rather than thrown, so cleanup failures cannot throw
    // out of a destructor.
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(root_, ignored)) {
      // Owner permissions are added back on every entry, so remove_all is not stopped by a
      // catalogue whose permissions a case set to none.
      fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(root_, ignored);
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path previous_;
  fs::path root_;
};

// Binary mode writes "\r\n" and other bytes unchanged. The temporary stream closes at the end of
// the statement, so the file is complete before the next step reads it. A failed open writes
// nothing and reports nothing.
void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// The header entry has an empty msgid and declares UTF-8. The doubled backslashes leave a literal
// \n escape inside the PO string.
const std::string kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\n";

// One entry; an empty reference writes no "#:" line. msgid and msgstr are PO string bodies.
std::string Entry(const std::string& reference, const std::string& msgid,
                  const std::string& msgstr) {
  // Entry("a", "b", "c") yields "#: a\nmsgid \"b\"\nmsgstr \"c\"\n\n". The trailing blank line
  // ends the entry, so entries can simply be concatenated.
  return (reference.empty() ? "" : "#: " + reference + "\n") + "msgid \"" + msgid +
         "\"\nmsgstr \"" + msgstr + "\"\n\n";
}

std::string Catalogue(const std::string& body) {
  // Every catalogue built this way starts with the UTF-8 header; cases that need another header,
  // or none, write raw text instead.
  return kHeader + body;
}

fs::path Lang(const std::string& code) {
  // Relative to the working directory. Lang("en_GB.UTF-8") gives
  // Languages/Velmora_qz.en_GB.UTF-8.po, and Lang("") gives Languages/Velmora_qz..po.
  return fs::path("Languages") / ("Velmora_qz." + code + ".po");
}

// Counts the lines written to the debug log, whatever G_MESSAGES_DEBUG says.
class DebugLines {
 public:
  // The handler receives a pointer to count_, so the object must stay where it is until the
  // destructor removes the handler. The address-of picks the static Count, the only overload
  // matching the handler type.
  DebugLines() { handler_ = g_log_set_handler("Velmora", G_LOG_LEVEL_DEBUG, &Count, &count_); }
  // Removing the handler stops later debug messages from writing into a counter that no longer
  // exists.
  ~DebugLines() { g_log_remove_handler("Velmora", handler_); }
  int Count() const { return count_; }

 private:
  // Ignores the domain, level and message; each call is one debug line.
  static void Count(const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
    ++*static_cast<int*>(count);
  }
  guint handler_ = 0;
  int count_ = 0;
};

// The table of texts is global and translations change it, so every test and case resets it to the
// defaults before applying anything.
void RestoreDefaults() {
  for (TInterfaceText& text : Texts()) text.current = std::string(text.defaultValue);
}

// Every text: the expected value where given, the French default elsewhere.
void ExpectTexts(const std::map<TextIndex, std::string>& expected) {
  // Checks all kTextCount texts, not just the expected ones, so a translation applied by mistake
  // also fails. Each failure is labelled with the text's name.
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const auto found = expected.find(static_cast<TextIndex>(i));
    const std::string want =
        found != expected.end() ? found->second : std::string(Texts()[i].defaultValue);
    EXPECT_EQ(Text(static_cast<TextIndex>(i)), want) << Texts()[i].name;
  }
}

// ---------------------------------------------------------------------------------------------
// The table.

TEST(Declarations, TableHoldsTwentyNamedTextsStartingFrench) {
  // The views point into the table's own names, which outlive the set.
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < kTextCount; ++i) {
    const TInterfaceText& text = Texts()[i];
    SCOPED_TRACE(i);
    // rfind with position 0 can only match at the start, so the result is 0 exactly when the name
    // begins with "declarations.".
    EXPECT_EQ(text.name.rfind("declarations.", 0), 0u) << text.name;
    // No ASCII capital letter may appear anywhere in a name.
    EXPECT_EQ(std::string(text.name).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
              std::string::npos);
    EXPECT_FALSE(text.defaultValue.empty());
    // insert reports false for a name already seen, which flags duplicates.
    EXPECT_TRUE(names.insert(text.name).second) << "duplicate " << text.name;
  }
  // Reset first, so translations left by another test cannot change the values checked below.
  RestoreDefaults();
  EXPECT_EQ(Text(kMainFormTitle), "Velmora.qz");
  EXPECT_EQ(Texts()[kScaleString].name, "declarations.scalestring");
  EXPECT_EQ(Text(kRedLedString), "Rouge (1.7V)");
  EXPECT_EQ(Texts()[kWhiteLedString].name, "declarations.whiteledstring");
}

// ---------------------------------------------------------------------------------------------
// Language codes.

struct TCodeCase {
  // The first four fields are the values set for LC_ALL, LC_MESSAGES, LANG and LANGUAGE, with
  // nullptr meaning unset. The last two are the expected outputs of GetLanguageIDs.
  const char* lcAll;  // nullptr: unset
  const char* lcMessages;
  const char* lang;
  const char* language;
  // The whole value of the first non-empty variable, suffixes included.
  const char* code;
  // The first two bytes of code, or all of it when shorter: "C" stays "C", and "C.UTF-8" gives
  // "C.".
  const char* shortCode;
};

// Empty values are skipped. In the nl_NL row LC_ALL is empty, so LC_MESSAGES decides even though
// LANG is set. When nothing usable is set, both outputs are empty.
const TCodeCase kCodeCases[] = {
    {nullptr, nullptr, nullptr, nullptr, "", ""},
    {"", "", "", nullptr, "", ""},
    {nullptr, nullptr, "fr_FR.UTF-8", nullptr, "fr_FR.UTF-8", "fr"},
    {"de_DE.UTF-8", nullptr, "fr_FR.UTF-8", nullptr, "de_DE.UTF-8", "de"},
    {"", "nl_NL", "fr_FR.UTF-8", nullptr, "nl_NL", "nl"},
    {nullptr, "", "es", nullptr, "es", "es"},
    {"it_IT@euro", "de_DE", "fr_FR", nullptr, "it_IT@euro", "it"},
    {nullptr, nullptr, "C", nullptr, "C", "C"},
    {nullptr, nullptr, "C.UTF-8", nullptr, "C.UTF-8", "C."},
    {nullptr, nullptr, nullptr, "de_DE", "", ""},  // LANGUAGE is not looked at
    {nullptr, nullptr, "en_GB.UTF-8", "de", "en_GB.UTF-8", "en"},
    {" ", nullptr, "fr", nullptr, " ", " "},  // a blank is not empty
};

// The environment guard puts the caller's variables back after every case has overwritten them.
TEST(GetLanguageIDs, FirstNonEmptyOfLcAllLcMessagesLangTakenWhole) {
  EnvironmentGuard guard;
  for (const TCodeCase& c : kCodeCases) {
    SCOPED_TRACE(testing::Message() << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                    << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
                                    << " LANG=" << (c.lang ? c.lang : "(unset)"));
    // All four variables are set in every case, so no value from a previous row carries over.
    EnvironmentGuard::Set("LC_ALL", c.lcAll);
    EnvironmentGuard::Set("LC_MESSAGES", c.lcMessages);
    EnvironmentGuard::Set("LANG", c.lang);
    EnvironmentGuard::Set("LANGUAGE", c.language);
    // Starting from "stale" proves GetLanguageIDs overwrites both outputs, including with an empty
    // string.
    std::string code = "stale";
    std::string shortCode = "stale";
    GetLanguageIDs(code, shortCode);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(shortCode, c.shortCode);
  }
}

// Texts of real scripts with the format characters they use: a right-to-left mark, the Arabic
// letter mark, a zero-width joiner and non-joiner, stacked combining accents.
constexpr const char* kArabicScale = "المقياس\u200F";
// U+061C encodes as D8 9C. Its second byte lies in 0x80–0x9F, so a check on raw bytes for C1
// controls would wrongly refuse this text.
constexpr const char* kArabicQuit = "خروج\u061C 1";
constexpr const char* kDevanagari = "क्\u200Dष \u200C";
constexpr const char* kVietnamese = "Vie\u0323\u0302t";

// ---------------------------------------------------------------------------------------------
// The bound on a catalogue's texts.

std::string Repeat(const std::string& piece, std::size_t times) {
  // Plain concatenation, used to build texts of a chosen byte length.
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(InterfaceTextFault, RefusesLongTextsAndControlCharactersKeepsRealScripts) {
  // The fault is compared with EXPECT_STREQ, so a refusal must return exactly one of these
  // messages, and acceptance must return nullptr.
  constexpr const char* kOk = nullptr;
  constexpr const char* kLong = "more than 255 bytes";
  constexpr const char* kControl = "a control character";
  constexpr const char* kInvalid = "not valid UTF-8";
  constexpr const char* kLineSeparator = "a line separator";
  constexpr const char* kParagraphSeparator = "a paragraph separator";
  const struct {
    const char* what;
    std::string text;
    const char* fault;
  } kCases[] = {
      {"plain", "Quit", kOk},
      {"255 bytes", std::string(255, 'x'), kOk},
      {"256 bytes", std::string(256, 'x'), kLong},
      {"255 bytes of one letter and its accents", "a" + Repeat("\u0301", 127), kOk},
      {"257 bytes of one letter and its accents", "a" + Repeat("\u0301", 128), kLong},
      {"254 bytes and a two-byte letter", std::string(254, 'x') + "é", kLong},
      {"85 three-byte letters: 255 bytes", Repeat("字", 85), kOk},
      {"20,001 bytes of accents", "a" + Repeat("\u0301", 10000), kLong},
      {"NUL", std::string("Qu\0it", 5), kControl},
      {"tab", "Quit\tnow", kControl},
      {"line feed", "Line 1\nLine 2", kControl},
      {"carriage return", "Quit\r", kControl},
      {"escape sequence", "\x1b[31mRed\x1b[0m", kControl},
      {"bell", "Quit\a", kControl},
      {"U+001F", "\x1f", kControl},
      {"DEL", "Quit\x7f", kControl},
      {"U+0080, first C1", "\u0080x", kControl},
      {"U+0085 next line", "x\u0085y", kControl},
      {"U+009B control sequence introducer", "\u009b31m", kControl},
      {"U+009F, last C1", "x\u009f", kControl},
      {"U+00A0 no-break space, after C1", "1\u00a0mm", kOk},
      {"U+00BF and U+00C4", "¿Ä?", kOk},
      {"Arabic with right-to-left and Arabic letter marks", kArabicScale, kOk},
      {"Arabic letter mark U+061C (D8 9C: a C1-looking byte)", kArabicQuit, kOk},
      {"Devanagari with ZWJ and ZWNJ", kDevanagari, kOk},
      {"Hebrew with left-to-right mark", "סולם\u200E (HO)", kOk},
      {"stacked combining accents", kVietnamese, kOk},
      {"emoji joined by ZWJ", "\U0001F469\u200D\U0001F52C", kOk},
      {"U+2028 line separator", "Line 1\u2028Line 2", kLineSeparator},
      {"U+2029 paragraph separator", "Quit\u2029", kParagraphSeparator},
      {"U+2028 first, then a control", "\u2028x\n", kLineSeparator},
      {"U+2027 and U+202A, around the separators", "\u2027x\u202a", kOk},
      {"E2 80 at the end: cut before a separator", "x\xe2\x80", kInvalid},
      {"embedding, override and pop (U+202A-U+202E)",
       "\u202bالمقياس\u202c \u202a(HO)\u202c \u202e123\u202c \u202dabc\u202c", kOk},
      {"isolates (U+2066-U+2069)", "\u2067אודות\u2069 \u2066(1.6V)\u2069 \u2068x\u2069", kOk},
      {"unbalanced override", "\u202eQuitter", kOk},
      {"zero-width space, word joiner, soft hyphen, BOM", "a\u200bb\u2060c\u00add\ufeff", kOk},
      {"truncated two-byte letter", "Qu\xc3", kInvalid},
      {"lone C2 at the end", "x\xc2", kInvalid},
      {"invalid byte", "Qu\xff", kInvalid},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // The bound is in bytes, not characters. "a" plus 127 two-byte accents is 255 bytes and
    // passes, while 128 accents make 257. 254 bytes plus a two-byte "é" make 256, which is
    // refused.
    const char* fault = InterfaceTextFault(c.text);
    EXPECT_STREQ(fault, c.fault);
  }
}

TEST(InterfaceTextFault, RefusesEveryCharacterThatForcesALineBreak) {
  // Against GLib's own Unicode tables: whatever breaks a line, or is a control, is refused;
  // whatever only reorders or joins characters (format characters) is taken.
  int refusedBreaks = 0;
  // Walks every scalar value above NUL, so any character GLib classes as a break or control is
  // checked.
  for (gunichar c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates are skipped; they have no place in valid UTF-8.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // Zero-filled, and large enough for the longest sequence g_unichar_to_utf8 writes. Its
    // returned length is used, so no terminator is needed.
    gchar utf8[8] = {};
    const std::string text(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
    const GUnicodeBreakType type = g_unichar_break_type(c);
    // These four break classes force a new line; other break classes only allow one.
    const bool breaks = type == G_UNICODE_BREAK_MANDATORY ||
                        type == G_UNICODE_BREAK_CARRIAGE_RETURN ||
                        type == G_UNICODE_BREAK_LINE_FEED || type == G_UNICODE_BREAK_NEXT_LINE;
    // A character that is neither a break, a control nor a format character is not checked either
    // way.
    if (breaks || g_unichar_type(c) == G_UNICODE_CONTROL) {
      // The bool adds 0 or 1, so only line-breaking characters are counted, not every control.
      refusedBreaks += breaks;
      // Wrapping in "x" and "y" puts the character in the middle of a text, not only at an edge.
      EXPECT_NE(InterfaceTextFault("x" + text + "y"), nullptr) << std::hex << "U+" << c;
    } else if (g_unichar_type(c) == G_UNICODE_FORMAT) {
      EXPECT_EQ(InterfaceTextFault("x" + text + "y"), nullptr) << std::hex << "U+" << c;
    }
  }
  // LF, VT, FF, CR, NEL, U+2028, U+2029.
  EXPECT_EQ(refusedBreaks, 7);
}

// ---------------------------------------------------------------------------------------------
// Applying catalogues.

struct TApplyCase {
  // Shown in the trace, so a failure names its case.
  const char* name;
  const char* lang;  // LANG; LC_ALL and LC_MESSAGES are unset (a two-letter code is read twice)
  // Runs inside the fresh working directory before the environment is set, and writes the
  // catalogues for the case.
  std::function<void(const TempWorkingDirectory& dir)> make;
  std::map<TextIndex, std::string> expected;  // every other text stays French
  // The number of debug lines ApplyLanguageCatalogues must log during the case.
  int debugLines;
  // Marks a case that relies on file permissions, which root bypasses.
  bool needsNonRoot = false;
};

// The msgids match the French defaults, as the msgid-match cases show, while the reference alone
// already picks the text.
const std::string kScaleEn = Entry("declarations.scalestring", "Échelle", "Scale");
const std::string kQuitEn = Entry("declarations.quitstring", "Quitter", "Quit");

// Each case gets its own temporary directory and fresh defaults.
const TApplyCase kApplyCases[] = {
    {"no catalogue", "en_GB.UTF-8", [](auto&) {}, {}, 0},
    {"no language variable, though catalogues exist",
     nullptr,
     [](auto&) {
       // Files named for an empty code and for "." exist; with no variable set, neither may be
       // applied.
       WriteFile(Lang(""), Catalogue(kScaleEn));
       WriteFile(Lang("."), Catalogue(kScaleEn));
     },
     {},
     0},
    {"only the short-code catalogue",
     "en_GB.UTF-8",
     [](auto&) { WriteFile(Lang("en"), Catalogue(kScaleEn + kQuitEn)); },
     {{kScaleString, "Scale"}, {kQuitString, "Quit"}},
     0},
    {"only the full-code catalogue",
     "en_GB.UTF-8",
     [](auto&) { WriteFile(Lang("en_GB.UTF-8"), Catalogue(kQuitEn)); },
     {{kQuitString, "Quit"}},
     0},
    {"both: the full-code one decides every text, French where it has none",
     "en_GB.UTF-8",
     [](auto&) {
       // Quit is in the short-code file only, yet stays French: once the full-code file exists,
       // the short-code file is not used.
       WriteFile(Lang("en"), Catalogue(kScaleEn + kQuitEn));
       WriteFile(Lang("en_GB.UTF-8"),
                 Catalogue(Entry("declarations.scalestring", "Échelle", "Scale (GB)")));
     },
     {{kScaleString, "Scale (GB)"}},
     0},
    {"the short code is the first two bytes",
     "de_AT.UTF-8",
     [](auto&) {
       // LANG de_AT.UTF-8 has no full-code file; its first two bytes "de" find this one.
       WriteFile(Lang("de"), Catalogue(Entry("declarations.scalestring", "x", "Maßstab")));
     },
     {{kScaleString, "Maßstab"}},
     0},
    {"LANG=C: the same file applied twice",
     "C",
     [](auto&) { WriteFile(Lang("C"), Catalogue(kScaleEn)); },
     {{kScaleString, "Scale"}},
     0},
    {"a reference with ':' and upper case",
     "en",
     [](auto&) {
       // The expected results show reference matching ignores case and accepts ':' in place of
       // '.'.
       WriteFile(Lang("en"), Catalogue(Entry("Declarations:ScaleString", "x", "Scale") +
                                       Entry("DECLARATIONS.QUITSTRING", "y", "Quit")));
     },
     {{kScaleString, "Scale"}, {kQuitString, "Quit"}},
     0},
    {"found by msgid when the reference names something else",
     "en",
     [](auto&) { WriteFile(Lang("en"), Catalogue(Entry("main.pas:12", "Échelle", "Scale"))); },
     {{kScaleString, "Scale"}},
     0},
    {"an entry without a reference is not used",
     "en",
     [](auto&) { WriteFile(Lang("en"), Catalogue(Entry("", "Échelle", "Scale"))); },
     {},
     0},
    {"an empty translation is not used, and does not hide a msgid match",
     "en",
     [](auto&) {
       // The empty translation under quitstring's reference does not block the later msgid match
       // on "Quitter", which supplies "Quit".
       WriteFile(Lang("en"), Catalogue(Entry("declarations.scalestring", "Échelle", "") +
                                       Entry("declarations.quitstring", "x", "") +
                                       Entry("other", "Quitter", "Quit")));
     },
     {{kQuitString, "Quit"}},
     0},
    {"fuzzy entries are used",
     "en",
     [](auto&) {
       WriteFile(Lang("en"), Catalogue("#, fuzzy\n" + kScaleEn + "#, fuzzy\n" +
                                       Entry("other", "Quitter", "Quit")));
     },
     {{kScaleString, "Scale"}, {kQuitString, "Quit"}},
     0},
    {"escapes and continuation lines",
     "en",
     [](auto&) {
       // The msgid uses octal escapes; the msgstr is split over continuation strings, one of them
       // indented. As the expected value shows, \x21 and \101 decode to "!" and "A".
       WriteFile(Lang("en"), Catalogue("#: declarations.scalestring\n"
                                       "msgid \"\"\n\"\\303\\211chelle\"\n"
                                       "msgstr \"\"\n\"Sca\"\n  \"le \\\"HO\\\"\\x21\\101\"\n"));
     },
     {{kScaleString, "Scale \"HO\"!A"}},
     0},
    {"a reference match beats a msgid match; the first of duplicates wins",
     "en",
     [](auto&) {
       // Both Quitter entries match by msgid only; their contexts differ, and the first one is
       // taken.
       WriteFile(Lang("en"),
                 Catalogue(Entry("other", "Échelle", "by msgid") +
                           Entry("declarations.scalestring", "a", "by reference") +
                           Entry("declarations.scalestring", "b", "second reference") +
                           "#: x\nmsgctxt \"1\"\nmsgid \"Quitter\"\nmsgstr \"first msgid\"\n\n"
                           "#: y\nmsgctxt \"2\"\nmsgid \"Quitter\"\nmsgstr \"second msgid\"\n"));
     },
     {{kScaleString, "by reference"}, {kQuitString, "first msgid"}},
     0},
    {"several #: lines all count; several references on one line are one reference",
     "en",
     [](auto&) {
       // A bare "#:" line directly before an entry adds to that entry's own, so one translation
       // fills both texts. Two names on one line form a single reference matching neither.
       WriteFile(Lang("en"), Catalogue("#: declarations.quitstring\n" +
                                       Entry("declarations.aboutstring", "a", "both") +
                                       Entry("declarations.realstring declarations.reducestring",
                                             "b", "none")));
     },
     {{kQuitString, "both"}, {kAboutString, "both"}},
     0},
    {"plural and context entries count, with msgstr[0]",
     "en",
     [](auto&) {
       // Only msgstr[0] of a plural entry is used; a msgctxt does not stop a reference match.
       WriteFile(Lang("en"),
                 Catalogue("#: declarations.scalestring\nmsgid \"s\"\nmsgid_plural \"p\"\n"
                           "msgstr[0] \"Scale\"\nmsgstr[1] \"Scales\"\n\n"
                           "#: declarations.quitstring\nmsgctxt \"declarations.quitstring\"\n"
                           "msgid \"Quitter\"\nmsgstr \"Quit\"\n"));
     },
     {{kScaleString, "Scale"}, {kQuitString, "Quit"}},
     0},
    {"obsolete entries and the header are never translations",
     "en",
     [](auto&) {
       // The reference placed before the header does not turn the header into a translation. "#~"
       // lines are obsolete and are ignored.
       WriteFile(Lang("en"), "#: declarations.descriptionstring\n" + kHeader +
                                 "#: declarations.scalestring\n#~ msgid \"Échelle\"\n"
                                 "#~ msgstr \"Scale\"\n");
     },
     {},
     0},
    {"CRLF line ends",
     "en",
     [](auto&) {
       std::string text = Catalogue(kScaleEn);
       // After inserting "\r" before a newline, the search resumes two bytes on, past both, so the
       // same newline is not found again.
       for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) {
         text.insert(at, "\r");
       }
       WriteFile(Lang("en"), text);
     },
     {{kScaleString, "Scale"}},
     0},
    {"a declared ISO-8859-1 catalogue is converted",
     "de",
     [](auto&) {
       // The byte \xdf is converted from the declared ISO-8859-1 charset into the UTF-8 "ß".
       WriteFile(Lang("de"),
                 "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                 "#: declarations.scalestring\nmsgid \"x\"\nmsgstr \"Ma\xdfstab\"\n");
     },
     {{kScaleString, "Maßstab"}},
     0},
    {"a catalogue in Latin-1 that says UTF-8 is refused",
     "de_DE",
     [](auto&) {
       // The same byte in a file declared UTF-8 is invalid UTF-8, so the whole file is refused
       // with one debug line.
       WriteFile(Lang("de"),
                 Catalogue("#: declarations.scalestring\nmsgid \"x\"\nmsgstr \"Ma\xdfstab\"\n"));
     },
     {},
     1},
    {"a symbolic link to a catalogue is followed",
     "en",
     [](const TempWorkingDirectory& dir) {
       // The target sits in Root(), outside the working directory; only the link lies under
       // Languages.
       WriteFile(dir.Root() / "shared.po", Catalogue(kScaleEn));
       fs::create_symlink(dir.Root() / "shared.po", Lang("en"));
     },
     {{kScaleString, "Scale"}},
     0},
    {"a broken full-code catalogue: nothing taken from it, the short-code one stays",
     "en_GB",
     [](auto&) {
       WriteFile(Lang("en"), Catalogue(kScaleEn));
       // The unterminated string makes the whole en_GB file refused, including its valid Quit
       // entry. The "en" file is then still applied.
       WriteFile(Lang("en_GB"), Catalogue(kQuitEn + "msgid \"a\"\nmsgstr \"unterminated\n"));
     },
     {{kScaleString, "Scale"}},
     1},
    {"a broken short-code catalogue: the full-code one still applies",
     "en_GB",
     [](auto&) {
       // An unknown escape breaks the short-code file, while the full-code file still supplies
       // Scale.
       WriteFile(Lang("en"), Catalogue(kQuitEn + "msgid \"a\"\nmsgstr \"bad \\q escape\"\n"));
       WriteFile(Lang("en_GB"), Catalogue(kScaleEn));
     },
     {{kScaleString, "Scale"}},
     1},
    {"a truncated catalogue",
     "en_GB",
     [](auto&) {
       // Cutting five bytes leaves the last entry unterminated; even the complete Scale entry
       // before it is not used.
       const std::string text = Catalogue(kScaleEn + kQuitEn);
       WriteFile(Lang("en"), text.substr(0, text.size() - 5));
     },
     {},
     1},
    {"an empty file", "en_GB", [](auto&) { WriteFile(Lang("en"), ""); }, {}, 1},
    {"binary garbage",
     "en_GB",
     [](auto&) {
       // A fixed multiply and shift yields the same 4096 bytes on every run.
       std::string bytes;
       for (unsigned i = 0; i < 4096; ++i)
         bytes.push_back(static_cast<char>((i * 2654435761u) >> 11));
       WriteFile(Lang("en"), bytes);
     },
     {},
     1},
    {"a 20 MB catalogue",
     "en_GB",
     [](auto&) {
       std::string text = Catalogue(kScaleEn);
       // Only newlines are added after a valid catalogue, so the refusal comes from the size
       // alone.
       text.resize(20'000'000, '\n');
       WriteFile(Lang("en"), text);
     },
     {},
     1},
    {"a directory in place of the catalogue",
     "en_GB",
     [](auto&) { fs::create_directory(Lang("en")); },
     {},
     1},
    {"a FIFO in place of the catalogue (must not block)",
     "en_GB",
     [](auto&) { ASSERT_EQ(::mkfifo(Lang("en").c_str(), 0600), 0); },
     {},
     1},
    {"an unreadable catalogue",
     "en_GB",
     [](auto&) {
       WriteFile(Lang("en"), Catalogue(kScaleEn));
       // Opening fails for a non-root user, which is why the case needs a non-root run.
       fs::permissions(Lang("en"), fs::perms::none);
     },
     {},
     1,
     true},
    {"catalogues of another working directory are not found",
     "en",
     [](const TempWorkingDirectory& dir) {
       // Found only if catalogues were looked up somewhere other than the working directory's own
       // Languages.
       fs::create_directories(dir.Root() / "elsewhere" / "Languages");
       WriteFile(dir.Root() / "elsewhere" / Lang("en"), Catalogue(kScaleEn));
     },
     {},
     0},
    {"translations too long or with control characters stay French, one debug line each",
     "en_GB",
     [](auto&) {
       // Five texts are refused: 256 bytes, a tab, an escape and bell, a C1 control, and a
       // newline. Each gives one debug line, for five in all. The 255-byte text is accepted.
       WriteFile(Lang("en"),
                 Catalogue(Entry("declarations.scalestring", "a", std::string(256, 'x')) +
                           Entry("declarations.realstring", "b", std::string(255, 'x')) +
                           Entry("declarations.quitstring", "c", "Quit\\tnow") +
                           Entry("declarations.aboutstring", "d", "\\033[31mAbout\\a") +
                           Entry("declarations.resultstring", "e", "\\302\\233Results") +
                           // Refused by its reference: no fallback to a later msgid match.
                           Entry("other", "Quitter", "Quit") +
                           Entry("declarations.reducestring", "f", "Line 1\\nLine 2")));
     },
     {{kRealString, std::string(255, 'x')}},
     5},
    {"right-to-left and joining scripts with their marks are used",
     "ar",
     [](auto&) {
       WriteFile(Lang("ar"), Catalogue(Entry("declarations.scalestring", "a", kArabicScale) +
                                       Entry("declarations.quitstring", "b", kArabicQuit) +
                                       Entry("declarations.aboutstring", "c", kDevanagari) +
                                       Entry("declarations.realstring", "d", kVietnamese)));
     },
     {{kScaleString, kArabicScale},
      {kQuitString, kArabicQuit},
      {kAboutString, kDevanagari},
      {kRealString, kVietnamese}},
     0},
    {"a code with '/' never becomes a path (it could leave ./Languages)",
     "x/../../evil",
     [](auto&) {
       // Both codes ("x/" and the whole) hold '/': each is skipped with a debug line.
       fs::create_directory("Languages/Velmora_qz.x");
       // As a path, the full code would give Languages/Velmora_qz.x/../../evil.po, which resolves
       // to this file in the working directory.
       WriteFile("evil.po", Catalogue(kScaleEn));
       // This is where the short code "x/" would lead.
       WriteFile("Languages/Velmora_qz.x/.po", Catalogue(kQuitEn));
     },
     {},
     2},
};

TEST(TranslateUnitResourceStrings, AppliesTheUsersCataloguesFromTheFrenchDefaults) {
  EnvironmentGuard guard;
  for (const TApplyCase& c : kApplyCases) {
    SCOPED_TRACE(c.name);
    // Root can read the unreadable file, so the case is skipped, not failed.
    if (c.needsNonRoot && ::geteuid() == 0) {
      std::printf("note: case \"%s\" skipped: running as root, which reads any file\n", c.name);
      continue;
    }
    // Created before make runs, so the case's relative paths land in the fresh working directory.
    TempWorkingDirectory dir;
    c.make(dir);
    // LC_ALL and LC_MESSAGES are unset, so LANG alone decides both codes.
    EnvironmentGuard::Set("LC_ALL", nullptr);
    EnvironmentGuard::Set("LC_MESSAGES", nullptr);
    EnvironmentGuard::Set("LANG", c.lang);
    RestoreDefaults();
    // Installed after make and just before applying, so only lines logged while applying are
    // counted.
    DebugLines debug;
    ::alarm(10);  // a FIFO read that blocks ends the test here rather than hanging it
    ApplyLanguageCatalogues();
    ::alarm(0);
    ExpectTexts(c.expected);
    EXPECT_EQ(debug.Count(), c.debugLines);
  }
  // Leaves the defaults in place for the tests that follow.
  RestoreDefaults();
}

TEST(TranslateUnitResourceStrings, AKernelFileThatWaitsForDataIsRefusedNotWaitedOn) {
  // /proc/kmsg is a regular file whose read waits for the next kernel message; root can open
  // it, anyone can link to it. Others are refused at open: the same outcome.
  if (::access("/proc/kmsg", F_OK) != 0) GTEST_SKIP() << "no /proc/kmsg here";
  EnvironmentGuard guard;
  TempWorkingDirectory dir;
  // Anyone can create the link; whether the target is refused at open or at read, one debug line
  // and no translations are expected.
  fs::create_symlink("/proc/kmsg", Lang("en"));
  // Per the code cases, LC_ALL wins over any LC_MESSAGES or LANG from the caller, giving "en_GB"
  // and "en".
  EnvironmentGuard::Set("LC_ALL", "en_GB");
  RestoreDefaults();
  DebugLines debug;
  ::alarm(10);  // a read that waits ends the test here rather than hanging it
  ApplyLanguageCatalogues();
  ::alarm(0);
  ExpectTexts({});
  EXPECT_EQ(debug.Count(), 1);
}

TEST(TranslateUnitResourceStrings, EveryApplicationStartsAgainFromTheDefaults) {
  TempWorkingDirectory dir;
  WriteFile(Lang("en"), Catalogue(kScaleEn));
  WriteFile(Lang("de"), Catalogue(kQuitEn));
  RestoreDefaults();
  // Both files exist; only the file for the third argument is used, as swapping the codes below
  // shows.
  TranslateUnitResourceStrings("Declarations", kCataloguePathPattern, "en", "de");
  ExpectTexts({{kScaleString, "Scale"}});
  // The second call starts again from the defaults, so Scale from the first call is gone.
  TranslateUnitResourceStrings("Declarations", kCataloguePathPattern, "de", "en");
  ExpectTexts({{kQuitString, "Quit"}});
  RestoreDefaults();
}

TEST(TranslateUnitResourceStrings, PatternAndCodesAreSubstitutedLiterally) {
  struct TCase {
    const char* pattern;
    const char* code;
    const char* file;  // under the working directory
  };
  // The code is inserted as is; "%n" and "%d" in the pattern stay literal, and every "%s" is
  // replaced, as "en-en" shows.
  const TCase cases[] = {
      {"./Languages/Velmora_qz.%s.po", "%s%n%d", "Languages/Velmora_qz.%s%n%d.po"},
      {"./Languages/%n%d.%s.po", "en", "Languages/%n%d.en.po"},
      {"./Languages/%s-%s.po", "en", "Languages/en-en.po"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.pattern);
    TempWorkingDirectory dir;
    WriteFile(c.file, Catalogue(kScaleEn));
    RestoreDefaults();
    // An empty second code names no extra catalogue, so only the first file decides.
    TranslateUnitResourceStrings("Declarations", c.pattern, c.code, "");
    ExpectTexts({{kScaleString, "Scale"}});
  }
  RestoreDefaults();
}

TEST(TranslateUnitResourceStrings, OnlyUnitDeclarationsHasTexts) {
  TempWorkingDirectory dir;
  WriteFile(Lang("en"), Catalogue(kScaleEn));
  RestoreDefaults();
  // No text belongs to unit "Main", so its catalogue changes nothing.
  TranslateUnitResourceStrings("Main", kCataloguePathPattern, "en", "en");
  ExpectTexts({});
  // The lower-case unit name still reaches the Declarations texts, so the unit comparison ignores
  // case.
  TranslateUnitResourceStrings("declarations", kCataloguePathPattern, "en", "en");
  ExpectTexts({{kScaleString, "Scale"}});
  RestoreDefaults();
}

}  // namespace
