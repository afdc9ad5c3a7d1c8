// SPDX-License-Identifier: MIT
// The real program started with chosen language variables, catalogues and working directory,
// its window texts read back through the accessibility stack.
#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/process/process_harness.h"

namespace {

using ProcessHarness::TLaunch;
using ProcessHarness::TProgram;
using ProcessHarness::TSnapshot;
using ProcessHarness::TTemporaryDirectory;
using ProcessHarness::TVariable;

// The twenty interface texts: name, French default, and the shipped English catalogue's text.
struct TText {
  const char* name;
  const char* french;
  const char* english;
};
constexpr std::array<TText, 20> kTexts = {{
    {"declarations.mainformtitle", "Velmora.qz", "Velmora.qz"},
    {"declarations.aboutformtitle", "À propos", "About"},
    {"declarations.scalestring", "Échelle", "Scale"},
    {"declarations.resultstring", "Résultats", "Results"},
    {"declarations.realstring", "Réel", "Prototype"},
    {"declarations.realunitstring", "m", "m"},
    {"declarations.reducestring", "Réduit", "Model"},
    {"declarations.reduceunitstring", "mm", "mm"},
    {"declarations.aboutstring", "À propos...", "About..."},
    {"declarations.quitstring", "Quitter", "Quit"},
    {"declarations.descriptionstring", "Calculatrice pour le modélisme ferroviaire.",
     "Calculator for railway modelling."},
    {"declarations.irledstring", "Infra-rouge (1.6V)", "Infrared (1.6V)"},
    {"declarations.redledstring", "Rouge (1.7V)", "Red (1.7V)"},
    {"declarations.orangeledstring", "Orange (2.0V)", "Orange (2.0V)"},
    {"declarations.yellowledstring", "Jaune (2.1V)", "Yellow (2.1V)"},
    {"declarations.greenledstring", "Verte (2.3V)", "Green (2.3V)"},
    {"declarations.bluledstring", "Bleue (2.6V)", "Blue (2.6V)"},
    {"declarations.violetledstring", "Violet (2.8V)", "Violet (2.8V)"},
    {"declarations.uvledstring", "Ultra-violet (3.1V)", "Ultraviolet (3.1V)"},
    {"declarations.whiteledstring", "Blanc (3.5V)", "White (3.5V)"},
}};
// Indexes into kTexts: 1 is the about window's title, 10 its description label, and 11 is the
// first of the nine LED colours that run to the end of the array.
constexpr std::size_t kAboutTitle = 1;
constexpr std::size_t kDescription = 10;
constexpr std::size_t kFirstLed = 11;

// The places of the main window named by an interface text (accessible id, text index), and
// by a unit after it (its text index; kNoUnit when none).
constexpr std::size_t kNoUnit = 99;
// A place's expected accessible name is texts[text], or texts[text] + ", " + texts[unit] when unit
// is set; for example, RealEdit with the French defaults reads "Réel, m".
struct TPlace {
  const char* id;
  std::size_t text;
  // Defaults to kNoUnit, so most kPlaces entries give only an id and a text; 99 lies beyond the
  // twenty text indexes and cannot collide with a real one.
  std::size_t unit = kNoUnit;
};
// Checked in order against one snapshot of the main window; ScaleLabel and ScaleComboBox share
// text 2, and GroupBox carries the results title.
constexpr std::array<TPlace, 12> kPlaces = {{
    {"MainForm", 0},
    {"ScaleLabel", 2},
    // Named for screen readers by their captions, and the entries by their units too.
    {"ScaleComboBox", 2},
    {"RealEdit", 4, 5},
    {"ReduceEdit", 6, 7},
    {"GroupBox", 3},
    {"RealRadioButton", 4},
    {"RealUnitLabel", 5},
    {"ReduceRadioButton", 6},
    {"ReduceUnitLabel", 7},
    {"AboutButton", 8},
    {"QuitButton", 9},
}};

// Linear search comparing names exactly; an unknown name records a non-fatal failure and returns
// 0, so a mistyped override lands on the main window title instead of aborting the test.
std::size_t IndexOf(const std::string& name) {
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (name == kTexts[i].name) return i;
  }
  ADD_FAILURE() << "no text " << name;
  return 0;
}

// ---- Catalogues ----

constexpr char kHeader[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Escapes only the double quote and the backslash, so a text holding a raw newline or tab is
// written into the catalogue unescaped.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One entry; no "#:" line when reference is empty.
std::string Entry(const std::string& reference, const std::string& msgid,
                  const std::string& msgstr) {
  // The reference goes on the #: line exactly as given, so names with spaces, colons or upper case
  // are written unchanged.
  return (reference.empty() ? "" : "#: " + reference + "\n") + "msgid " + Quoted(msgid) +
         "\nmsgstr " + Quoted(msgstr) + "\n\n";
}

// A catalogue that translates every text as tag + " " + its French default.
std::string Tagged(const std::string& tag) {
  // Each entry's reference is the text's name and its msgid the French default, so the program can
  // match it either way; for example, tag "fr" turns Quitter into "fr Quitter".
  std::string po = kHeader;
  for (const TText& t : kTexts) po += Entry(t.name, t.french, tag + " " + t.french);
  return po;
}

// A catalogue with only these entries, after a valid header.
std::string Po(const std::vector<std::string>& entries) {
  // Entries are appended verbatim, so callers may pass hand-written blocks such as msgctxt entries
  // or strings that never close.
  std::string po = kHeader;
  for (const std::string& e : entries) po += e;
  return po;
}

// Tells WriteFiles what to create at a path: a file with the given content, a directory, a FIFO,
// or the content padded past 40 MB.
enum class TKind { kText, kDirectory, kFifo, kHuge };

struct TFile {
  std::string path{};  // relative to the working directory
  std::string content{};
  TKind kind = TKind::kText;
};

// Builds the catalogue path from a language code; "fr_FR.UTF-8" gives
// Languages/Velmora_qz.fr_FR.UTF-8.po, and an empty code gives the double-dot name used as a
// decoy.
std::string Short(const char* code) {
  return std::string("Languages/Velmora_qz.") + code + ".po";
}

// ---- Expectations ----

// Every text is French, or tag + " " + its French text when tag is set; then the overrides.
struct TExpected {
  std::string tag{};
  std::vector<std::pair<std::string, std::string>> overrides{};
  // Takes precedence over tag: when set, tag is ignored and only the overrides are applied on top
  // of the English texts.
  bool english = false;  // the shipped English catalogue's texts

  // Builds all twenty expected texts (English, French, or tag-prefixed French), then applies each
  // override by name; a later override of the same name replaces an earlier one.
  std::array<std::string, 20> Texts() const {
    std::array<std::string, 20> texts;
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
      texts[i] = english       ? kTexts[i].english
                 : tag.empty() ? kTexts[i].french
                               : tag + " " + kTexts[i].french;
    }
    for (const auto& [name, value] : overrides) texts[IndexOf(name)] = value;
    return texts;
  }
};

// Working directory for the launch: the case's temporary directory, the source root, or the source
// root's Languages directory.
enum class TWhere { kTemporary, kProjectRoot, kProjectLanguages };
// What the program may print across stdout and stderr together: nothing, or exactly one line
// naming the French short-code catalogue.
enum class TOutput { kNothing, kOneDebugLine };

// Cases() fills this positionally with brace lists, so the member order here fixes what each
// position in a case means.
struct TCase {
  const char* what;
  std::vector<TVariable> environment{};
  std::vector<TFile> files{};
  TExpected expected{};
  TWhere where = TWhere::kTemporary;
  TOutput output = TOutput::kNothing;
  // When set, the about window is also opened and its title and description are checked.
  bool readAbout = false;
  // Catalogue files rewritten once the window is up: the texts must not change.
  std::vector<TFile> filesAfterStart{};
};

// Lets gtest print a failing case by its description instead of by its raw bytes.
void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.what;
}

// A null pointer yields nullopt, leaving the variable unset, while "" sets it to an empty value;
// several cases depend on that difference.
std::vector<TVariable> Lang(const char* all, const char* messages, const char* lang) {
  auto value = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
  return {{"LC_ALL", value(all)}, {"LC_MESSAGES", value(messages)}, {"LANG", value(lang)}};
}

// Takes a by value and appends b after it in order, leaving the caller's vector untouched.
std::vector<TVariable> Plus(std::vector<TVariable> a, const std::vector<TVariable>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A readable name for nullptr as an argument to Lang.
constexpr const char* kUnset = nullptr;

// A catalogue broken in the middle: an unterminated string after good entries.
std::string Broken() {
  // The first entry is well formed, but the second's msgstr never closes its quote; the cases
  // expect "Broken quit" not to appear, so nothing parsed before the error may be kept.
  return Po({Entry("declarations.quitstring", "Quitter", "Broken quit"),
             "#: declarations.scalestring\nmsgid \"Échelle\"\nmsgstr \"Broken\n\n"});
}

// 4096 deterministic bytes, the same on each run; because 7919 is odd, every 256 consecutive
// values of i give all 256 byte values, NUL and invalid UTF-8 included.
std::string Garbage() {
  std::string bytes;
  for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 7919 + 13) % 256);
  return bytes;
}

// Evaluated once when the suite is instantiated; each case gets its own temporary directory at run
// time.
std::vector<TCase> Cases() {
  // Catalogues for codes that could come from LANGUAGE, LC_CTYPE or an empty code; in the two
  // cases that use them, none may change a text.
  const std::vector<TFile> kDecoys = {
      {Short("en"), Tagged("en")},
      {Short("en_GB.UTF-8"), Tagged("en_GB")},
      {Short("de"), Tagged("de")},
      {"Languages/Velmora_qz..po", Tagged("empty code")},
  };
  return {
      {"no language variable: French, LANGUAGE and LC_CTYPE not consulted",
       Plus(Lang(kUnset, kUnset, kUnset),
            {{"LANGUAGE", "en_GB.UTF-8"}, {"LC_CTYPE", "de_DE.UTF-8"}}),
       kDecoys,
       {},
       TWhere::kTemporary,
       TOutput::kNothing,
       true},
      {"every language variable empty: French", Lang("", "", ""), kDecoys, {}},
      {"LC_ALL before LANG",
       Lang("de_DE.UTF-8", kUnset, "fr_FR.UTF-8"),
       {{Short("de"), Tagged("de")},
        {Short("fr"), Tagged("fr")},
        {Short("fr_FR.UTF-8"), Tagged("fr_FR")}},
       {"de"}},
      {"an empty LC_ALL is passed over for LC_MESSAGES",
       Lang("", "de_DE.UTF-8", "fr_FR.UTF-8"),
       {{Short("de"), Tagged("de")}, {Short("fr"), Tagged("fr")}},
       {"de"}},
      {"LANG alone, short-code catalogue only",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Tagged("fr")}},
       {"fr"},
       TWhere::kTemporary,
       TOutput::kNothing,
       true,
       // Read once at start-up: a later change of the file changes nothing.
       {{Short("fr"), Tagged("late")}, {Short("fr_FR.UTF-8"), Tagged("late")}}},
      {"full-code catalogue only",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr_FR.UTF-8"), Tagged("fr_FR")}},
       {"fr_FR"}},
      {"both catalogues: the full-code one decides every text, French where it has none",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Tagged("fr")},
        {Short("fr_FR.UTF-8"),
         Po({Entry("declarations.quitstring", "Quitter", "Sortie"),
             Entry("declarations.aboutformtitle", "À propos", "Au sujet"),
             Entry("declarations.redledstring", "Rouge (1.7V)", "Rouge vif (1.7V)")})}},
       {"",
        {{"declarations.quitstring", "Sortie"},
         {"declarations.aboutformtitle", "Au sujet"},
         {"declarations.redledstring", "Rouge vif (1.7V)"}}},
       TWhere::kTemporary,
       TOutput::kNothing,
       true},
      {"the code is taken whole, never parsed",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr_FR"), Tagged("fr_FR")}, {Short("fr_FR.utf8"), Tagged("utf8")}},
       {}},
      {"LANG=C: the one file for both codes",
       Lang(kUnset, kUnset, "C"),
       {{Short("C"), Tagged("C")}},
       {"C"}},
      {"references with ':' and in upper case; a line of two references is one reference",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"),
         Po({Entry("Declarations:ScaleString", "Échelle", "Scale by colon"),
             Entry("DECLARATIONS.QUITSTRING", "not the default", "Quit by upper case"),
             Entry("declarations:aboutstring", "À propos...", "About by colon"),
             Entry("declarations.realstring declarations.reducestring", "x", "both")})}},
       {"",
        {{"declarations.scalestring", "Scale by colon"},
         {"declarations.quitstring", "Quit by upper case"},
         {"declarations.aboutstring", "About by colon"}}}},
      {"msgid matches when no reference does; references first; exact comparison",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Po({Entry("main.quitbutton.caption", "Quitter", "Leave"),
                          Entry("other.unit", "Échelle", "Scale by msgid"),
                          Entry("declarations.scalestring", "something else", "Scale by reference"),
                          Entry("other.unit", "réel", "not exactly the default"),
                          Entry("other.unit", "Bleue (2.6V)", "Bleu clair (2.6V)")})}},
       {"",
        {{"declarations.quitstring", "Leave"},
         {"declarations.scalestring", "Scale by reference"},
         {"declarations.bluledstring", "Bleu clair (2.6V)"}}}},
      {"entries without a reference are not used",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Po({"#. a comment for translators\n#, fuzzy\n" + Entry("", "Quitter", "Exit"),
                          Entry("", "Échelle", "Scale")})}},
       {}},
      {"empty translations are not used, not even to stop a msgid match (context ignored)",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"),
         Po({Entry("declarations.quitstring", "Quitter", ""),
             "#: other.unit\nmsgctxt \"other\"\nmsgid \"Quitter\"\nmsgstr \"Leave\"\n\n",
             Entry("declarations.scalestring", "Échelle", "")})}},
       {"", {{"declarations.quitstring", "Leave"}}}},
      {"fuzzy entries are used",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"),
         Po({"#, fuzzy\n" + Entry("declarations.quitstring", "Quitter", "Quit, roughly"),
             "#, fuzzy, c-format\n" +
                 Entry("declarations.greenledstring", "Verte (2.3V)", "Vert (2.3V)")})}},
       {"",
        {{"declarations.quitstring", "Quit, roughly"},
         {"declarations.greenledstring", "Vert (2.3V)"}}}},
      {"escapes and continuation lines",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Po({R"(#: declarations.scalestring
msgid ""
"Éch"
"elle"
msgstr ""
"Éch"
"elle \\ \"HO\""

#: declarations.quitstring
msgid "Quitter"
msgstr "Quit\tnow"

#: declarations.resultstring
msgid "Résultats"
msgstr "Line 1\nLine 2"

#: declarations.realstring
msgid "Réel"
msgstr "R\303\251el\x21"

)"})}},
       // The tab and the line break are read, and then refuse their texts: French there.
       {"",
        {{"declarations.scalestring", "Échelle \\ \"HO\""}, {"declarations.realstring", "Réel!"}}}},
      {"a broken catalogue: French, and nothing on stderr",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Broken()}},
       {}},
      {"a broken catalogue says one line in the debug log when asked",
       Plus(Lang(kUnset, kUnset, "fr_FR.UTF-8"), {{"G_MESSAGES_DEBUG", "Velmora"}}),
       {{Short("fr"), Broken()}},
       {},
       TWhere::kTemporary,
       TOutput::kOneDebugLine},
      {"a broken short-code catalogue: the full-code one's texts",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Broken()}, {Short("fr_FR.UTF-8"), Tagged("fr_FR")}},
       {"fr_FR"}},
      {"a broken full-code catalogue: the short-code one's texts",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Tagged("fr")}, {Short("fr_FR.UTF-8"), Broken()}},
       {"fr"}},
      {"the other catalogue's texts in a catalogue that holds nothing else",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Po({Entry("declarations.quitstring", "Quitter", "Quit from short")})},
        {Short("fr_FR.UTF-8"), Garbage()}},
       {"", {{"declarations.quitstring", "Quit from short"}}}},
      {"an empty file", Lang(kUnset, kUnset, "fr_FR.UTF-8"), {{Short("fr"), ""}}, {}},
      {"a directory in place of the file",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), "", TKind::kDirectory}, {Short("fr_FR.UTF-8"), "", TKind::kDirectory}},
       {}},
      {"a FIFO in place of the file: no wait for a writer",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), "", TKind::kFifo}, {Short("fr_FR.UTF-8"), Tagged("fr_FR")}},
       {"fr_FR"}},
      {"binary garbage", Lang(kUnset, kUnset, "fr_FR.UTF-8"), {{Short("fr"), Garbage()}}, {}},
      {"a huge catalogue (40 MB) is not read",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Tagged("huge"), TKind::kHuge}},
       {}},
      {"invalid UTF-8 in a UTF-8 catalogue",
       Lang(kUnset, kUnset, "fr_FR.UTF-8"),
       {{Short("fr"), Po({Entry("declarations.quitstring", "Quitter", "Quit \xC3\x28")})}},
       {}},
      {"a declared Latin-1 catalogue is converted",
       Lang(kUnset, kUnset, "de_DE.UTF-8"),
       {{Short("de"),
         "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n" +
             Entry("declarations.scalestring",
                   "\xC9"
                   "chelle",
                   "Ma\xDF"
                   "stab")}},
       {"", {{"declarations.scalestring", "Maßstab"}}}},
      {"another working directory: no catalogue found",
       Lang(kUnset, kUnset, "en_GB.UTF-8"),
       {},
       {},
       TWhere::kProjectLanguages},
      {"the shipped English catalogue from the project root",
       Lang(kUnset, kUnset, "en_GB.UTF-8"),
       {},
       {"", {}, true},
       TWhere::kProjectRoot,
       TOutput::kNothing,
       true},
  };
}

// Creates the files in list order, with paths relative to the temporary directory; the same helper
// is used again for filesAfterStart once the window is up.
void WriteFiles(const TTemporaryDirectory& dir, const std::vector<TFile>& files) {
  for (const TFile& f : files) {
    switch (f.kind) {
      case TKind::kText:
        dir.Write(f.path, f.content);
        break;
      case TKind::kDirectory:
        dir.MakeDirectory(f.path);
        break;
      case TKind::kFifo:
        dir.MakeFifo(f.path);
        break;
      case TKind::kHuge: {
        // A valid catalogue that would translate everything, made huge by comment lines.
        std::string content = f.content;
        // Each comment line is 1024 bytes ("# ", 1021 x's, a newline), so about 40,960 lines are
        // added; the entries stay at the front, so the cases expect French only because the file's
        // size stops it from being read.
        const std::string line = "# " + std::string(1021, 'x') + "\n";
        while (content.size() < 40u * 1024 * 1024) content += line;
        dir.Write(f.path, content);
        break;
      }
    }
  }
}

// Splits on newlines without keeping them: "a\nb\n" gives {a, b}, a trailing newline adds no empty
// line, and empty text gives no lines, so silent output compares equal to an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Parameterised over Cases(); each instance launches the program once.
class TranslationAtStartUp : public testing::TestWithParam<TCase> {};

TEST_P(TranslationAtStartUp, WindowShowsTheExpectedTexts) {
  const TCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // Created even for cases without files, since it is also the default working directory.
  TTemporaryDirectory dir;
  WriteFiles(dir, c.files);
  TLaunch launch;
  launch.program = VELMORA_PROGRAM;
  // String literal concatenation appends /Languages to the source root at compile time.
  launch.workingDirectory = c.where == TWhere::kProjectRoot        ? VELMORA_SOURCE_ROOT
                            : c.where == TWhere::kProjectLanguages ? VELMORA_SOURCE_ROOT
                                "/Languages"
                                                                   : dir.Path();
  // Only the case's own variables decide; the test's environment may hold any of them.
  launch.environment = Plus({{"LC_ALL", std::nullopt},
                             {"LC_MESSAGES", std::nullopt},
                             {"LANG", std::nullopt},
                             {"LANGUAGE", std::nullopt},
                             {"G_MESSAGES_DEBUG", std::nullopt}},
                            c.environment);
  TProgram program(launch);
  ASSERT_TRUE(program.Started()) << program.Error();
  ASSERT_TRUE(program.WaitForWindow("MainForm")) << "no window; stderr:\n" << program.Stderr();
  // Written only after the main window exists, so these cases check that the texts already shown
  // do not change.
  WriteFiles(dir, c.filesAfterStart);

  // Computed once, so the places, the colour list and the about window are all compared against
  // the same set.
  const std::array<std::string, 20> texts = c.expected.Texts();
  // One snapshot serves every place, so all of these checks see the window at the same moment.
  const TSnapshot window = program.Read("MainForm");
  for (const TPlace& place : kPlaces) {
    // For ReduceEdit with tag "de", this gives "de Réduit, de mm".
    const std::string name =
        texts[place.text] + (place.unit == kNoUnit ? "" : ", " + texts[place.unit]);
    EXPECT_EQ(window.Name(place.id), name) << place.id;
  }
  // The nine LED texts from index 11 onward, in list order.
  const std::vector<std::string> colours(texts.begin() + kFirstLed, texts.end());
  EXPECT_EQ(window.Items("LedColorComboBox"), colours);
  // The second entry, the red LED in kTexts order, is expected to be selected at start-up.
  EXPECT_EQ(window.Selected("LedColorComboBox"), 1);
  // Named by its caption, never translated; the chosen colour is its selected item.
  EXPECT_EQ(window.Name("LedColorComboBox"), "Couleur");
  // The computation goes by the list position, whatever the names say.
  EXPECT_EQ(window.Name("LedResistorUnitLabel"), "560.0 Ω");
  EXPECT_EQ(window.Name("LedCurrentUnitLabel"), "18.4 mA");
  EXPECT_EQ(window.Name("LedPowerUnitLabel"), "189.4 mW");
  EXPECT_EQ(window.Name("LedRatingUnitLabel"), "½ W");
  // The bands' picture is read as its words.
  EXPECT_EQ(window.Name("LedBandsImage"), "vert, bleu, marron, or");

  // Only for cases marked readAbout; the about window is closed with OK, and the test waits until
  // it is gone before pressing Quit.
  if (c.readAbout) {
    ASSERT_TRUE(program.Press("MainForm", "AboutButton"));
    ASSERT_TRUE(program.WaitForWindow("AboutForm")) << "no about window";
    // The about window writes its texts when it is activated.
    const TSnapshot about = program.ReadUntil("AboutForm", [&](const TSnapshot& s) {
      // The predicate needs both texts at once; the two EXPECTs after it give each text its own
      // message.
      return s.Name("AboutForm") == texts[kAboutTitle] &&
             s.Name("DescriptionLabel") == texts[kDescription];
    });
    EXPECT_EQ(about.Name("AboutForm"), texts[kAboutTitle]);
    EXPECT_EQ(about.Name("DescriptionLabel"), texts[kDescription]);
    ASSERT_TRUE(program.Press("AboutForm", "OkButton"));
    EXPECT_TRUE(program.WaitForWindowGone("AboutForm"));
  }

  ASSERT_TRUE(program.Press("MainForm", "QuitButton"));
  // Quitting must end the process with status 0; a nullopt from WaitForExit fails this check as
  // well.
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
  // GLib writes debug lines to stdout; nothing else may appear on either.
  const std::vector<std::string> said = Lines(program.Stdout() + program.Stderr());
  // Checked only after exit, so everything written during the whole run counts, including while
  // the about window was open.
  if (c.output == TOutput::kNothing) {
    EXPECT_EQ(said, std::vector<std::string>{});
  } else {
    ASSERT_EQ(said.size(), 1u) << program.Stdout() + program.Stderr();
    // Only the short-code file name is looked for, which matches the single kOneDebugLine case and
    // its broken Velmora_qz.fr.po.
    EXPECT_NE(said[0].find("Velmora_qz.fr.po"), std::string::npos) << said[0];
  }
}

// Instances are named by position (Case0, Case1, ...) because the descriptions contain spaces and
// punctuation that gtest does not accept in test names; reordering Cases() renames them.
INSTANTIATE_TEST_SUITE_P(Cases, TranslationAtStartUp, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

}  // namespace
