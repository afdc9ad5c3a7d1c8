// SPDX-License-Identifier: MIT
// The real program in hostile surroundings: catalogues built to freeze start-up or to put
// control characters into the window, and windows destroyed by another X client. Every wait
// has a time limit (the harness's default, far above a normal start): a start-up that hangs
// fails here instead of hanging the suite.
#include <unistd.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "tests/process/process_harness.h"
#include "tests/process/x_windows.h"

namespace {

using ProcessHarness::TLaunch;
using ProcessHarness::TProgram;
using ProcessHarness::TSnapshot;
using ProcessHarness::TTemporaryDirectory;

// The twenty interface texts: name and French default, in table order.
struct TText {
  const char* name;
  const char* french;
};
constexpr std::array<TText, 20> kTexts = {{
    {"declarations.mainformtitle", "Velmora.qz"},
    {"declarations.aboutformtitle", "À propos"},
    {"declarations.scalestring", "Échelle"},
    {"declarations.resultstring", "Résultats"},
    {"declarations.realstring", "Réel"},
    {"declarations.realunitstring", "m"},
    {"declarations.reducestring", "Réduit"},
    {"declarations.reduceunitstring", "mm"},
    {"declarations.aboutstring", "À propos..."},
    {"declarations.quitstring", "Quitter"},
    {"declarations.descriptionstring", "Calculatrice pour le modélisme ferroviaire."},
    {"declarations.irledstring", "Infra-rouge (1.6V)"},
    {"declarations.redledstring", "Rouge (1.7V)"},
    {"declarations.orangeledstring", "Orange (2.0V)"},
    {"declarations.yellowledstring", "Jaune (2.1V)"},
    {"declarations.greenledstring", "Verte (2.3V)"},
    {"declarations.bluledstring", "Bleue (2.6V)"},
    {"declarations.violetledstring", "Violet (2.8V)"},
    {"declarations.uvledstring", "Ultra-violet (3.1V)"},
    {"declarations.whiteledstring", "Blanc (3.5V)"},
}};
constexpr std::size_t kAboutTitle = 1;
constexpr std::size_t kDescription = 10;
constexpr std::size_t kFirstLed = 11;

// The nine places of the main window that show an interface text (accessible id, text index).
constexpr std::array<std::pair<const char*, std::size_t>, 9> kPlaces = {{
    {"MainForm", 0},
    {"ScaleLabel", 2},
    {"GroupBox", 3},
    {"RealRadioButton", 4},
    {"RealUnitLabel", 5},
    {"ReduceRadioButton", 6},
    {"ReduceUnitLabel", 7},
    {"AboutButton", 8},
    {"QuitButton", 9},
}};

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The longest run of whole pieces, taken in turn, that fits in limit bytes.
std::string Fill(const std::vector<std::string>& pieces, std::size_t limit, std::size_t start) {
  std::string text;
  for (std::size_t i = start;; ++i) {
    const std::string& piece = pieces[i % pieces.size()];
    if (text.size() + piece.size() > limit) return text;
    text += piece;
  }
}

// A PO string body: quotes, backslashes and control characters escaped, UTF-8 as it is.
std::string PoString(const std::string& text) {
  std::string body = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      body += '\\';
      body += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      static const char kOctal[] = "01234567";
      body += '\\';
      body += kOctal[byte >> 6];
      body += kOctal[(byte >> 3) & 7];
      body += kOctal[byte & 7];
    } else {
      body += c;
    }
  }
  return body + "\"";
}

constexpr char kHeader[] =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// One entry that carries all twenty references, as a catalogue built to hit every text at once.
std::string OneEntryForAll(const std::string& text) {
  std::string po = kHeader;
  for (const TText& t : kTexts) po += std::string("#: ") + t.name + "\n";
  return po + "msgid \"hostile\"\nmsgstr " + PoString(text) + "\n";
}

// One entry per text; text(i) gives the translation of text i, nullopt for none.
std::string EntryPerText(const std::function<std::optional<std::string>(std::size_t)>& text) {
  std::string po = kHeader;
  for (std::size_t i = 0; i < kTexts.size(); ++i) {
    if (const auto value = text(i)) {
      po += std::string("#: ") + kTexts[i].name + "\nmsgid " + PoString(kTexts[i].name) +
            "\nmsgstr " + PoString(*value) + "\n\n";
    }
  }
  return po;
}

const std::string kAcute = "\u0301";
const std::string kRightToLeftMark = "\u200F";

// Pieces of many scripts, with the marks and joiners they use.
const std::vector<std::string> kManyScripts = {
    "字", "한", "ክ", "Ꮳ", "ก",      "क्\u200Dष", "ب",       "א",
    "Ω",  "Ж",  "∑", "😀", "\u200C", "\u061C",   "a\u0301",
};

// Right-to-left captions as translations write them, with left-to-right pieces set apart, and
// an override left open: each reorders its own text only.
const std::vector<std::string> kDirectionControls = {
    "\u202bالمقياس\u202c \u202a(1/87)\u202c",
    "\u2067אודות\u2069 \u2066(HO)\u2069",
    "\u2068Quitter\u2069",
    "\u202eQuitter",
    "\u202dמ\u202c",
};

struct TCase {
  const char* what;
  std::string catalogue;
  // The twenty texts the window must show: French where the catalogue's text was refused.
  std::array<std::string, 20> expected;
  bool readAbout = false;
};

void PrintTo(const TCase& c, std::ostream* os) {
  *os << c.what;
}

std::array<std::string, 20> AllFrench() {
  std::array<std::string, 20> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = kTexts[i].french;
  return texts;
}

std::array<std::string, 20> All(const std::function<std::string(std::size_t)>& text) {
  std::array<std::string, 20> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = text(i);
  return texts;
}

std::vector<TCase> Cases() {
  const std::string accents255 = "a" + Repeat(kAcute, 127);  // 255 bytes, one letter
  const std::string arabic = "المقياس" + kRightToLeftMark;
  const std::string hebrew = "אודות\u200E (HO)";
  auto mixed = [](std::size_t i) { return Fill(kManyScripts, 255, i); };
  std::array<std::string, 20> perText = AllFrench();
  perText[2] = arabic;
  perText[kAboutTitle] = hebrew;
  return {
      // Refused whole: French everywhere.
      {"one letter and 10,000 combining accents in every text (20 KB)",
       OneEntryForAll("a" + Repeat(kAcute, 10000)), AllFrench(), true},
      {"a catalogue just below 1 MiB: one letter and half a million accents",
       OneEntryForAll("a" + Repeat(kAcute, 523'000)), AllFrench()},
      {"4,000 tabs", OneEntryForAll(Repeat("ab\t", 4000)), AllFrench()},
      {"5,000 short lines", OneEntryForAll(Repeat("x\n", 5000)), AllFrench()},
      {"escape sequences and bells", EntryPerText([](std::size_t i) {
         return "\x1b[2J\x1b[31mRouge " + std::to_string(i) + "\a";
       }),
       AllFrench(), true},
      {"C1 controls and DEL", EntryPerText([](std::size_t i) {
         const char* controls[] = {"\u0080", "\u0085", "\u009b", "\u009f", "\x7f"};
         return std::string(controls[i % 5]) + "x" + std::to_string(i);
       }),
       AllFrench()},
      {"line and paragraph separators", EntryPerText([](std::size_t i) {
         return "Ligne " + std::to_string(i) + (i % 2 ? "\u2028" : "\u2029") + "suite";
       }),
       AllFrench(), true},
      {"85 line separators in every text (255 bytes)", OneEntryForAll(Repeat("\u2028", 85)),
       AllFrench()},
      {"texts of 256 bytes to 10 KB",
       EntryPerText([](std::size_t i) { return std::string(256 + i * 500, 'W'); }), AllFrench()},
      // Taken: the longest texts the program shows.
      {"255 bytes of one letter and its accents in every text", OneEntryForAll(accents255),
       All([&](std::size_t) { return accents255; }), true},
      {"255 bytes of many scripts, marks and joiners in every text", EntryPerText(mixed),
       All(mixed), true},
      {"255 bytes of W in every text: cut to the screen's width",
       EntryPerText([](std::size_t) { return std::string(255, 'W'); }),
       All([](std::size_t) { return std::string(255, 'W'); }), true},
      {"direction embeddings, overrides and isolates in every text",
       EntryPerText(
           [](std::size_t i) { return kDirectionControls[i % kDirectionControls.size()]; }),
       All([](std::size_t i) { return kDirectionControls[i % kDirectionControls.size()]; }), true},
      // Decided text by text.
      {"real scripts with direction marks taken, bad texts beside them French",
       EntryPerText([&](std::size_t i) -> std::optional<std::string> {
         if (i == 2) return arabic;
         if (i == kAboutTitle) return hebrew;
         if (i == 9) return std::string("Quit\x1b[5m");
         if (i == kDescription) return std::string(256, 'd');
         if (i == kFirstLed) return std::string("Infra\u0085rouge");
         return std::nullopt;
       }),
       perText, true},
  };
}

// Every control shown, and the window, lie on the screen: a text cut to fit is still whole in
// the control's accessible name (checked beside).
void ExpectOnTheScreen(const TSnapshot& window) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  int shown = 0;
  for (const auto& [id, control] : window.controls) {
    if (!control.showing) continue;
    ++shown;
    EXPECT_TRUE(control.x >= 0 && control.y >= 0 && control.x + control.width <= width &&
                control.y + control.height <= height)
        << id << " at " << control.width << "x" << control.height << "+" << control.x << "+"
        << control.y << " off the " << width << "x" << height << " screen";
  }
  EXPECT_GT(shown, 5);
}

class HostileCatalogue : public testing::TestWithParam<TCase> {};

TEST_P(HostileCatalogue, WindowComesInNormalTimeWithFrenchWhereATextWasRefused) {
  const TCase& c = GetParam();
  TTemporaryDirectory dir;
  dir.Write("Languages/Velmora_qz.fr.po", c.catalogue);
  TLaunch launch;
  launch.program = VELMORA_PROGRAM;
  launch.workingDirectory = dir.Path();
  launch.environment = {{"LC_ALL", std::nullopt},
                        {"LC_MESSAGES", std::nullopt},
                        {"LANG", "fr_FR.UTF-8"},
                        {"G_MESSAGES_DEBUG", std::nullopt}};
  TProgram program(launch);
  ASSERT_TRUE(program.Started()) << program.Error();
  ASSERT_TRUE(program.WaitForWindow("MainForm")) << "no window; stderr:\n" << program.Stderr();

  const TSnapshot window = program.Read("MainForm");
  for (const auto& [id, text] : kPlaces) EXPECT_EQ(window.Name(id), c.expected[text]) << id;
  ExpectOnTheScreen(window);
  const std::vector<std::string> colours(c.expected.begin() + kFirstLed, c.expected.end());
  EXPECT_EQ(window.Items("LedColorComboBox"), colours);
  EXPECT_EQ(window.Name("LedResistorUnitLabel"), "560.0 Ω");

  if (c.readAbout) {
    ASSERT_TRUE(program.Press("MainForm", "AboutButton"));
    ASSERT_TRUE(program.WaitForWindow("AboutForm")) << "no about window";
    const TSnapshot about = program.ReadUntil("AboutForm", [&](const TSnapshot& s) {
      return s.Name("AboutForm") == c.expected[kAboutTitle] &&
             s.Name("DescriptionLabel") == c.expected[kDescription];
    });
    EXPECT_EQ(about.Name("AboutForm"), c.expected[kAboutTitle]);
    EXPECT_EQ(about.Name("DescriptionLabel"), c.expected[kDescription]);
    ExpectOnTheScreen(about);
    ASSERT_TRUE(program.Press("AboutForm", "OkButton"));
    EXPECT_TRUE(program.WaitForWindowGone("AboutForm"));
  }

  ASSERT_TRUE(program.Press("MainForm", "QuitButton"));
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
  // Refusals go to the debug log only, which is off here.
  EXPECT_EQ(program.Stdout() + program.Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileCatalogue, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST(HostileCatalogueLog, EachRefusedTextSaysWhyInOneDebugLine) {
  TTemporaryDirectory dir;
  dir.Write("Languages/Velmora_qz.fr.po",
            EntryPerText([](std::size_t i) -> std::optional<std::string> {
              if (i == 9) return std::string("Quit\a");
              if (i == 2) return std::string(300, 's');
              if (i == 3) return std::string("Results");
              if (i == 4) return std::string("Real\u2028length");
              return std::nullopt;
            }));
  TLaunch launch;
  launch.program = VELMORA_PROGRAM;
  launch.workingDirectory = dir.Path();
  launch.accessible = false;
  launch.environment = {{"LC_ALL", std::nullopt},
                        {"LC_MESSAGES", std::nullopt},
                        {"LANG", "fr_FR.UTF-8"},
                        {"G_MESSAGES_DEBUG", "Velmora"}};
  TProgram program(launch);
  ASSERT_TRUE(program.Started()) << program.Error();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  std::vector<XWindows::TClientWindow> windows;
  ProcessHarness::WaitUntil(
      [&] { return !(windows = XWindows::ViewableWindowsOf(display, program.Pid())).empty(); },
      10000);
  if (!windows.empty()) XWindows::RequestClose(display, windows.front().id);
  XCloseDisplay(display);
  ASSERT_FALSE(windows.empty()) << "no window";
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
  // GLib writes debug lines to stdout.
  const std::string said = program.Stdout() + program.Stderr();
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < said.size(); start = end + 1) {
    end = said.find('\n', start);
    if (end == std::string::npos) end = said.size();
    if (end > start) lines.push_back(said.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 3u) << said;
  EXPECT_NE(lines[0].find("declarations.scalestring not used: more than 255 bytes"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[1].find("declarations.realstring not used: a line separator"), std::string::npos)
      << lines[1];
  EXPECT_NE(lines[2].find("declarations.quitstring not used: a control character"),
            std::string::npos)
      << lines[2];
  for (const std::string& line : lines) {
    EXPECT_NE(line.find("Languages/Velmora_qz.fr.po"), std::string::npos) << line;
  }
}

// ---- Windows destroyed by another X client ----

class DestroyedWindow : public testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display: run under scripts/with-xvfb";
  }
  void TearDown() override {
    if (display_) XCloseDisplay(display_);
  }

  TLaunch Launch(bool accessible) const {
    TLaunch launch;
    launch.program = VELMORA_PROGRAM;
    launch.accessible = accessible;
    launch.environment = {
        {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}};
    return launch;
  }

  // The program's viewable windows other than the one given, once there is one.
  std::vector<XWindows::TClientWindow> WaitForOtherWindows(pid_t pid, Window known,
                                                           int timeoutMs = 10000) {
    std::vector<XWindows::TClientWindow> others;
    ProcessHarness::WaitUntil(
        [&] {
          others.clear();
          for (const auto& w : XWindows::ViewableWindowsOf(display_, pid)) {
            if (w.id != known) others.push_back(w);
          }
          return !others.empty();
        },
        timeoutMs);
    return others;
  }

  // The program's viewable window with this title, once it is there.
  std::optional<XWindows::TClientWindow> WaitForTitle(pid_t pid, const std::string& title,
                                                      int timeoutMs = 10000) {
    std::optional<XWindows::TClientWindow> found;
    ProcessHarness::WaitUntil(
        [&] {
          for (const auto& w : XWindows::ViewableWindowsOf(display_, pid)) {
            if (w.title == title) found = w;
          }
          return found.has_value();
        },
        timeoutMs);
    return found;
  }

  void Destroy(Window window) {
    XDestroyWindow(display_, window);
    XSync(display_, False);
  }

  Display* display_ = nullptr;
};

TEST_F(DestroyedWindow, MainWindowDestroyedEndsTheProgramAndTheNextStartShowsAWindow) {
  // At once after the map (while the window is still being drawn), and once it has settled.
  for (const int delayMs : {0, 0, 50, 300, 1000}) {
    SCOPED_TRACE(delayMs);
    TProgram program(Launch(false));
    ASSERT_TRUE(program.Started()) << program.Error();
    const auto window = WaitForTitle(program.Pid(), "Velmora.qz");
    ASSERT_TRUE(window) << "no window: the previous copy still holds the guard?";
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    Destroy(window->id);
    EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0)) << program.Stderr();
    EXPECT_EQ(program.Stderr().find("X Window System error"), std::string::npos)
        << program.Stderr();
  }
}

TEST_F(DestroyedWindow, ErrorReportDestroyedCountsAsClosedAndTouchesNothingFreed) {
  // Criticals made fatal: the toolkit's instance checks on a widget already freed end the
  // program instead of passing unseen. (Warnings cannot be: GDK warns of every window another
  // client destroys.)
  TLaunch launch = Launch(false);
  launch.environment.push_back({"G_DEBUG", std::string("fatal-criticals")});
  TProgram program(launch);
  ASSERT_TRUE(program.Started()) << program.Error();
  const auto main = WaitForTitle(program.Pid(), "Velmora.qz");
  ASSERT_TRUE(main);
  // The focus starts in the real length's field once the window is active, where a lone "."
  // (or "..", should the first key come before the focus) cannot be read: the general error
  // report comes up.
  std::vector<XWindows::TClientWindow> reports;
  for (int attempt = 0; attempt < 5 && reports.empty(); ++attempt) {
    XWindows::PressKeys(display_, {XK_period});
    reports = WaitForOtherWindows(program.Pid(), main->id, 2000);
  }
  ASSERT_EQ(reports.size(), 1u) << "no error report; stderr:\n" << program.Stderr();
  EXPECT_EQ(reports[0].title, "Velmora.qz");
  Destroy(reports[0].id);
  ProcessHarness::WaitUntil(
      [&] { return XWindows::ViewableWindowsOf(display_, program.Pid()).size() <= 1; }, 5000);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(program.Running()) << "status " << program.WaitForExit(0).value_or(-1)
                                 << "; stderr:\n"
                                 << program.Stderr();
  ASSERT_EQ(XWindows::ViewableWindowsOf(display_, program.Pid()).size(), 1u);

  // Answered as a close from the title bar is: the program goes on, the field keeps the focus
  // and the next error is reported in a new box, which closes as usual.
  XWindows::PressKeys(display_, {XK_period});
  reports = WaitForOtherWindows(program.Pid(), main->id);
  ASSERT_EQ(reports.size(), 1u) << "no second error report; stderr:\n" << program.Stderr();
  XWindows::RequestClose(display_, reports[0].id);
  ASSERT_TRUE(ProcessHarness::WaitUntil(
      [&] { return XWindows::ViewableWindowsOf(display_, program.Pid()).size() == 1; }, 5000));
  XWindows::RequestClose(display_, main->id);
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0)) << program.Stderr();
  EXPECT_EQ(program.Stderr().find("CRITICAL"), std::string::npos) << program.Stderr();
}

TEST_F(DestroyedWindow, AboutWindowDestroyedComesBackWholeAndTheMainWindowAnswers) {
  TProgram program(Launch(true));
  ASSERT_TRUE(program.Started()) << program.Error();
  ASSERT_TRUE(program.WaitForWindow("MainForm"));
  const auto main = WaitForTitle(program.Pid(), "Velmora.qz");
  ASSERT_TRUE(main);
  // The About and Quit buttons, clicked for real: a modal grab left behind would swallow them.
  const int aboutX = main->x + 16 + 68;
  const int quitX = main->x + 256 + 60;
  const int buttonsY = main->y + 416 + 20;

  struct TAbout {
    std::string title, name, version, description;
    int width = 0, height = 0;
  };
  auto openAbout = [&](TAbout& seen) {
    XWindows::ClickAt(display_, aboutX, buttonsY);
    ASSERT_TRUE(program.WaitForWindow("AboutForm")) << "the About button did not answer";
    const TSnapshot about = program.ReadUntil(
        "AboutForm", [](const TSnapshot& s) { return s.Name("Label2") == "Velmora.qz"; });
    seen = {about.Name("AboutForm"), about.Name("Label2"), about.Name("Label3"),
            about.Name("DescriptionLabel")};
    const auto window = WaitForTitle(program.Pid(), seen.title);
    ASSERT_TRUE(window);
    seen.width = window->width;
    seen.height = window->height;
  };

  TAbout first;
  openAbout(first);
  EXPECT_EQ(first.title, "À propos");
  EXPECT_EQ(first.version, "1.1.0.0");
  EXPECT_EQ(first.description, "Calculatrice pour le modélisme ferroviaire.");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const auto about = WaitForTitle(program.Pid(), first.title);
    ASSERT_TRUE(about);
    Destroy(about->id);
    ASSERT_TRUE(program.WaitForWindowGone("AboutForm"));
    ASSERT_TRUE(program.Running()) << program.Stderr();

    TAbout again;
    openAbout(again);
    EXPECT_EQ(again.title, first.title);
    EXPECT_EQ(again.name, first.name);
    EXPECT_EQ(again.version, first.version);
    EXPECT_EQ(again.description, first.description);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
  }
  // Closed from its title bar as usual, then the main window takes a real click on Quit.
  const auto about = WaitForTitle(program.Pid(), first.title);
  ASSERT_TRUE(about);
  XWindows::RequestClose(display_, about->id);
  ASSERT_TRUE(program.WaitForWindowGone("AboutForm"));
  const TSnapshot window = program.Read("MainForm");
  EXPECT_EQ(window.Name("LedResistorUnitLabel"), "560.0 Ω");
  XWindows::ClickAt(display_, quitX, buttonsY);
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
  EXPECT_EQ(program.Stderr().find("X Window System error"), std::string::npos) << program.Stderr();
  EXPECT_EQ(program.Stderr().find("GLib"), std::string::npos) << program.Stderr();
}

}  // namespace
