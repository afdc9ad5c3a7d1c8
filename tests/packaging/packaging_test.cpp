// SPDX-License-Identifier: MIT
// The installed program: `cmake --install` into a temporary DESTDIR lays out the expected tree, a
// valid menu entry and AppStream file, and the program started as its menu entry says (in the
// entry's Path=, by its Exec=) finds its catalogues. With VELMORA_INSTALLED_PREFIX set (/usr
// after installing the .deb), the menu entry of that real installation is started the same way.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <glib.h>
#include <gtest/gtest.h>

#include "tests/process/process_harness.h"

namespace {

namespace fs = std::filesystem;
using ProcessHarness::TLaunch;
using ProcessHarness::TProgram;
using ProcessHarness::TSnapshot;
using ProcessHarness::TTemporaryDirectory;

// The id that names the menu entry and the AppStream file; software centres know the program by
// it, so it must not change by accident.
constexpr char kAppId[] = "org.example.velmora_qz";
constexpr char kIconName[] = "velmora-qz";

// Prefixes to install to: the one a package uses, and one that the menu entry must quote.
constexpr std::array<const char*, 2> kPrefixes = {{
    "/usr",
    "/opt/Velmora qz (\"$HOME\" 100% `x`)",
}};
constexpr std::size_t kPlainPrefix = 0;
constexpr std::size_t kOddPrefix = 1;

// ---- Files and commands ----

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TRun {
  int status = -1;  // exit status, -1 when it did not start or was killed
  std::string output;
};

void SetUmask(gpointer mask) {
  ::umask(static_cast<mode_t>(GPOINTER_TO_UINT(mask)));
}

// Runs a command to its end, with extra environment variables and a umask; stdout then stderr.
TRun RunCommand(const std::vector<std::string>& arguments,
                const std::vector<std::pair<std::string, std::string>>& environment = {},
                mode_t mask = 022) {
  std::vector<gchar*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  gchar** envp = g_get_environ();
  for (const auto& [name, value] : environment) {
    envp = g_environ_setenv(envp, name.c_str(), value.c_str(), TRUE);
  }
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  TRun run;
  if (g_spawn_sync(nullptr, argv.data(), envp, G_SPAWN_SEARCH_PATH, SetUmask,
                   GUINT_TO_POINTER(mask), &out, &err, &status, &error)) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = std::string(out ? out : "") + (err ? err : "");
  } else {
    run.output = error->message;
    g_error_free(error);
  }
  g_free(out);
  g_free(err);
  g_strfreev(envp);
  return run;
}

// Language codes of the catalogues in the source's Languages/ folder (Velmora_qz.<code>.po).
std::vector<std::string> ShippedCodes() {
  std::vector<std::string> codes;
  for (const auto& entry : fs::directory_iterator(VELMORA_SOURCE_ROOT "/Languages")) {
    const std::string name = entry.path().filename();
    const std::string head = "Velmora_qz.";
    const std::string tail = ".po";
    if (name.size() > head.size() + tail.size() && name.compare(0, head.size(), head) == 0 &&
        name.compare(name.size() - tail.size(), tail.size(), tail) == 0) {
      codes.push_back(name.substr(head.size(), name.size() - head.size() - tail.size()));
    }
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// ---- Desktop entries, read as a launcher reads them ----

using TEntry = std::map<std::string, std::string>;  // key (with its [locale]) -> raw value

// The keys of the [Desktop Entry] group; a repeated key or group shows as a duplicate.
TEntry ReadEntry(const std::string& path, std::vector<std::string>* duplicates = nullptr) {
  TEntry entry;
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    if (!entry.emplace(key, line.substr(equals + 1)).second && duplicates) {
      duplicates->push_back(key);
    }
  }
  return entry;
}

// The escapes of a string value: \s, \n, \t, \r and \\.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const char c = value[++i];
    out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The arguments of an Exec value: unescaped as a string, split at blanks, double-quoted
// arguments with \", \`, \$ and \\ inside, "%%" for a percent sign. Nothing when the value
// breaks the rules (an unquoted reserved character, an unclosed quote, a field code: this
// entry takes no files or addresses).
std::optional<std::vector<std::string>> ExecArguments(const std::string& value) {
  const std::string line = Unescape(value);
  const std::string reserved = "\t\n\"'\\><~|&;$*?#()`";
  std::vector<std::string> arguments;
  std::string current;
  bool inArgument = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      inArgument = true;
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;
        if (line[i] == '"') break;
        if (line[i] == '\\') {
          if (i + 1 >= line.size() || std::string("\"`$\\").find(line[i + 1]) == std::string::npos)
            return std::nullopt;
          ++i;
        }
        current += line[i];
      }
    } else if (reserved.find(c) != std::string::npos) {
      return std::nullopt;
    } else {
      inArgument = true;
      current += c;
    }
  }
  if (inArgument) arguments.push_back(current);
  // Field codes apply after the quoting: "%%" is a percent sign, any other is not expected here.
  for (std::string& argument : arguments) {
    std::string plain;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      if (argument[i] != '%') {
        plain += argument[i];
      } else if (i + 1 < argument.size() && argument[i + 1] == '%') {
        plain += '%';
        ++i;
      } else {
        return std::nullopt;
      }
    }
    argument = plain;
  }
  return arguments;
}

TEST(DesktopEntryReading, ExecArgumentsFollowTheQuotingRules) {
  struct TCase {
    const char* value;
    std::optional<std::vector<std::string>> arguments;
  };
  const TCase kCases[] = {
      {"/usr/bin/velmora-qz", std::vector<std::string>{"/usr/bin/velmora-qz"}},
      {"\"/opt/a b/velmora-qz\"", std::vector<std::string>{"/opt/a b/velmora-qz"}},
      {R"("/opt/\\"q\\" \\$x \\`y\\` \\\\z/p")",
       std::vector<std::string>{"/opt/\"q\" $x `y` \\z/p"}},
      {"\"/opt/100%% sure\" --x", std::vector<std::string>{"/opt/100% sure", "--x"}},
      {"/opt/a b", std::vector<std::string>{"/opt/a", "b"}},
      {"/opt/$HOME/p", std::nullopt},
      {"\"/opt/a", std::nullopt},
      {"/usr/bin/p %f", std::nullopt},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ExecArguments(c.value), c.arguments);
  }
}

// ---- An installation into a temporary DESTDIR ----

class TInstallation {
 public:
  // Installs the build with a restrictive umask: what users may read must not depend on it.
  explicit TInstallation(std::string prefix) : prefix_(std::move(prefix)) {
    install_ = RunCommand({VELMORA_CMAKE, "--install", VELMORA_BUILD_DIR, "--prefix", prefix_},
                          {{"DESTDIR", destdir_.Path()}}, 077);
  }

  const std::string& Prefix() const { return prefix_; }
  const TRun& Install() const { return install_; }
  // The DESTDIR copy of a path of the installed system.
  std::string Staged(const std::string& path) const { return destdir_.Path() + path; }
  std::string Root() const { return destdir_.Path(); }
  std::string EntryFile() const {
    return Staged(prefix_ + "/share/applications/" + kAppId + ".desktop");
  }
  std::string MetainfoFile() const {
    return Staged(prefix_ + "/share/metainfo/" + kAppId + ".metainfo.xml");
  }

 private:
  std::string prefix_;
  TTemporaryDirectory destdir_;
  TRun install_;
};

// One installation per prefix for the whole run, made when first needed.
const TInstallation& Installed(const std::string& prefix) {
  static std::map<std::string, std::unique_ptr<TInstallation>> installations;
  std::unique_ptr<TInstallation>& installation = installations[prefix];
  if (!installation) installation = std::make_unique<TInstallation>(prefix);
  return *installation;
}

class Installation : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const TRun& install = Current().Install();
    ASSERT_EQ(install.status, 0) << install.output;
  }
  const TInstallation& Current() const { return Installed(GetParam()); }
};

std::pair<int, int> PngSize(const std::string& png) {
  auto u32 = [&](std::size_t at) {
    return static_cast<int>(
        static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
        static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]));
  };
  if (png.size() < 24 || png.compare(12, 4, "IHDR") != 0) return {0, 0};
  return {u32(16), u32(20)};
}

TEST_P(Installation, TreeHoldsTheProgramItsCataloguesIconAndDesktopFilesOnly) {
  const TInstallation& installed = Current();
  const std::string prefix = installed.Prefix();
  const std::string data = prefix + "/share/velmora-qz/Languages/";

  // What must be there, each with the source it must equal ("" for no byte comparison).
  std::map<std::string, std::string> expected = {
      {prefix + "/bin/velmora-qz", ""},
      {prefix + "/share/applications/" + kAppId + ".desktop", ""},
      {prefix + "/share/metainfo/" + kAppId + ".metainfo.xml", ""},
      {prefix + "/share/icons/hicolor/64x64/apps/velmora-qz.png",
       VELMORA_SOURCE_ROOT "/images/logo-64.png"},
      {data + "Velmora_qz.pot", VELMORA_SOURCE_ROOT "/Languages/Velmora_qz.pot"},
  };
  for (const int size : {48, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    expected[prefix + "/share/icons/hicolor/" + folder + "/apps/velmora-qz.png"] =
        VELMORA_SOURCE_ROOT "/packaging/icons/hicolor/" + folder + "/apps/velmora-qz.png";
  }
  for (const std::string& code : ShippedCodes()) {
    const std::string name = "Velmora_qz." + code + ".po";
    expected[data + name] = VELMORA_SOURCE_ROOT "/Languages/" + name;
  }

  std::set<std::string> found;
  for (auto it = fs::recursive_directory_iterator(installed.Root());
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string path = it->path().string().substr(installed.Root().size());
    const fs::perms perms = fs::symlink_status(it->path()).permissions();
    if (it->is_directory() && !it->is_symlink()) {
      EXPECT_EQ(perms, fs::perms(0755)) << path;
      continue;
    }
    found.insert(path);
    EXPECT_TRUE(it->is_regular_file() && !it->is_symlink()) << path;
    const bool program = path == prefix + "/bin/velmora-qz";
    EXPECT_EQ(perms, fs::perms(program ? 0755 : 0644)) << path;
  }
  std::set<std::string> wanted;
  for (const auto& [path, source] : expected) wanted.insert(path);
  EXPECT_EQ(found, wanted);

  for (const auto& [path, source] : expected) {
    if (source.empty() || !found.count(path)) continue;
    EXPECT_TRUE(ReadFile(installed.Staged(path)) == ReadFile(source)) << path << " != " << source;
  }
  for (const int size : {48, 64, 128, 256}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    const std::string icon =
        installed.Staged(prefix + "/share/icons/hicolor/" + folder + "/apps/" + kIconName + ".png");
    EXPECT_EQ(PngSize(ReadFile(icon)), std::make_pair(size, size)) << icon;
  }
}

TEST_P(Installation, MenuEntryIsValidAndPointsIntoTheInstallation) {
  const TInstallation& installed = Current();
  const TRun validate = RunCommand({"desktop-file-validate", installed.EntryFile()});
  EXPECT_EQ(validate.status, 0) << validate.output;
  EXPECT_EQ(validate.output, "") << "hints or warnings";

  std::vector<std::string> duplicates;
  TEntry entry = ReadEntry(installed.EntryFile(), &duplicates);
  EXPECT_EQ(duplicates, std::vector<std::string>{});
  EXPECT_EQ(entry["Type"], "Application");
  EXPECT_EQ(entry["Name"], "Velmora.qz");
  EXPECT_EQ(entry["Icon"], kIconName);
  EXPECT_EQ(entry["Terminal"], "false");
  for (const char* category : {"Utility", "Calculator"}) {
    EXPECT_NE((";" + entry["Categories"]).find(std::string(";") + category + ";"),
              std::string::npos)
        << category;
  }

  // The launcher starts the installed program in the installed data folder.
  EXPECT_EQ(ExecArguments(entry["Exec"]),
            std::optional(std::vector<std::string>{installed.Prefix() + "/bin/velmora-qz"}))
      << entry["Exec"];
  EXPECT_EQ(Unescape(entry["Path"]), installed.Prefix() + "/share/velmora-qz");

  // French by default, and the menu's texts in every language the program speaks.
  EXPECT_NE(entry["GenericName"].find("Calculatrice"), std::string::npos);
  for (const std::string& code : ShippedCodes()) {
    for (const std::string key : {"GenericName", "Comment", "Keywords"}) {
      const std::string localised = key + "[" + code + "]";
      EXPECT_FALSE(entry[localised].empty()) << localised;
      EXPECT_NE(entry[localised], entry[key]) << localised << " is the French text";
    }
  }
}

TEST_P(Installation, AppStreamMetadataIsValidAndShowsTheScreenshots) {
  const TInstallation& installed = Current();
  const TRun file = RunCommand(
      {"appstreamcli", "validate", "--no-net", "--pedantic", "--strict", installed.MetainfoFile()});
  EXPECT_EQ(file.status, 0) << file.output;
  // The tree as a whole: the entry named by the launchable tag, the icon.
  const TRun tree = RunCommand({"appstreamcli", "validate-tree", "--no-net", "--pedantic",
                                "--strict", installed.Staged(installed.Prefix())});
  EXPECT_EQ(tree.status, 0) << tree.output;

  const std::string xml = ReadFile(installed.MetainfoFile());
  EXPECT_NE(xml.find(std::string("<id>") + kAppId + "</id>"), std::string::npos);
  EXPECT_NE(xml.find(std::string(">") + kAppId + ".desktop</launchable>"), std::string::npos);
  // Every README screenshot, at its address on the maker's site.
  int screenshots = 0;
  for (const auto& entry : fs::directory_iterator(VELMORA_SOURCE_ROOT "/docs")) {
    if (entry.path().extension() != ".png") continue;
    ++screenshots;
    const std::string url =
        std::string(VELMORA_ABOUT_URL) + "/screenshots/" + entry.path().filename().string();
    EXPECT_NE(xml.find(">" + url + "</image>"), std::string::npos) << url;
  }
  EXPECT_GT(screenshots, 0);
  for (const std::string& code : ShippedCodes()) {
    for (const std::string tag : {"<summary", "<p", "<li", "<caption"}) {
      EXPECT_NE(xml.find(tag + " xml:lang=\"" + code + "\">"), std::string::npos)
          << tag << " in " << code;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Prefixes, Installation, testing::ValuesIn(kPrefixes),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return param.index == kPlainPrefix ? std::string("Usr")
                                                              : std::string("QuotedPrefix");
                         });

// Installed straight into a live prefix (no DESTDIR): the folders it creates are open to every
// user whatever the umask, and the folders that were there keep the mode their owner gave them.
TEST(LiveInstallation, OpensTheFoldersItCreatesAndNoOther) {
  TTemporaryDirectory root;
  root.MakeDirectory("existing");
  fs::permissions(root / "existing", fs::perms(0750));
  const std::string prefix = root / "existing/prefix";
  const TRun install = RunCommand(
      {VELMORA_CMAKE, "--install", VELMORA_BUILD_DIR, "--prefix", prefix}, {{"DESTDIR", ""}}, 077);
  ASSERT_EQ(install.status, 0) << install.output;
  EXPECT_EQ(fs::status(root / "existing").permissions(), fs::perms(0750));
  for (const std::string folder : {"", "/bin", "/share", "/share/velmora-qz/Languages",
                                   "/share/icons/hicolor/48x48/apps", "/share/applications"}) {
    EXPECT_EQ(fs::status(prefix + folder).permissions(), fs::perms(0755)) << folder;
  }
  EXPECT_TRUE(fs::exists(prefix + "/share/applications/" + kAppId + ".desktop"));
}

// ---- Starting the program as the menu does ----

// What the main window shows of the interface texts.
struct TTexts {
  const char* title;
  const char* scale;
  const char* about;
  const char* quit;
};
constexpr TTexts kFrench = {"Velmora.qz", "Échelle", "À propos...", "Quitter"};
constexpr TTexts kEnglish = {"Velmora.qz", "Scale", "About...", "Quit"};
constexpr TTexts kGerman = {"Velmora.qz", "Maßstab", "Über...", "Beenden"};

enum class TWhere { kEntryPath, kElsewhere };

struct TLaunchCase {
  const char* what;
  std::size_t prefix;
  std::optional<std::string> lang;
  TWhere where;
  TTexts expected;
};

void PrintTo(const TLaunchCase& c, std::ostream* os) {
  *os << c.what;
}

const TLaunchCase kLaunchCases[] = {
    {"English", kPlainPrefix, "en_GB.UTF-8", TWhere::kEntryPath, kEnglish},
    {"German", kPlainPrefix, "de_DE.UTF-8", TWhere::kEntryPath, kGerman},
    {"no language set: French", kPlainPrefix, std::nullopt, TWhere::kEntryPath, kFrench},
    // The same program and language from another folder finds no catalogue: Path= is what
    // makes the English appear.
    {"English, started elsewhere: French", kPlainPrefix, "en_GB.UTF-8", TWhere::kElsewhere,
     kFrench},
    {"English, from a prefix that needs quoting", kOddPrefix, "en_GB.UTF-8", TWhere::kEntryPath,
     kEnglish},
};

// Starts the program of a menu entry as a launcher does (working directory Path=, command
// Exec=), every path moved under root, and checks the texts of its main window.
void ExpectMenuEntryStarts(const std::string& root, const std::string& entryFile,
                           const std::optional<std::string>& lang, TWhere where,
                           const TTexts& expected) {
  TEntry entry = ReadEntry(entryFile);
  const std::optional<std::vector<std::string>> command = ExecArguments(entry["Exec"]);
  ASSERT_TRUE(command && command->size() == 1) << entry["Exec"];
  TLaunch launch;
  launch.program = root + command->front();
  launch.workingDirectory = where == TWhere::kEntryPath ? root + Unescape(entry["Path"]) : "/";
  launch.environment = {{"LC_ALL", std::nullopt},
                        {"LC_MESSAGES", std::nullopt},
                        {"LANG", lang},
                        {"LANGUAGE", std::nullopt}};
  TProgram program(launch);
  ASSERT_TRUE(program.Started()) << program.Error();
  ASSERT_TRUE(program.WaitForWindow("MainForm")) << "no window; stderr:\n" << program.Stderr();
  const TSnapshot window = program.Read("MainForm");
  EXPECT_EQ(window.Name("MainForm"), expected.title);
  EXPECT_EQ(window.Name("ScaleLabel"), expected.scale);
  EXPECT_EQ(window.Name("AboutButton"), expected.about);
  EXPECT_EQ(window.Name("QuitButton"), expected.quit);
  ASSERT_TRUE(program.Press("MainForm", "QuitButton"));
  EXPECT_EQ(program.WaitForExit(5000), std::optional<int>(0));
}

class MenuLaunch : public testing::TestWithParam<TLaunchCase> {};

TEST_P(MenuLaunch, WindowShowsTheTextsOfTheLanguage) {
  const TLaunchCase& c = GetParam();
  const TInstallation& installed = Installed(kPrefixes[c.prefix]);
  ASSERT_EQ(installed.Install().status, 0) << installed.Install().output;
  ExpectMenuEntryStarts(installed.Root(), installed.EntryFile(), c.lang, c.where, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuLaunch, testing::ValuesIn(kLaunchCases),
                         [](const testing::TestParamInfo<TLaunchCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

// A real installation, such as the .deb installed by tests/packaging/check-deb --install.
TEST(InstalledPackage, MenuEntryStartsTheProgramWithItsCatalogues) {
  const char* prefix = std::getenv("VELMORA_INSTALLED_PREFIX");
  if (!prefix || !*prefix) GTEST_SKIP() << "VELMORA_INSTALLED_PREFIX is not set";
  const std::string entryFile = std::string(prefix) + "/share/applications/" + kAppId + ".desktop";
  const TRun validate = RunCommand({"desktop-file-validate", entryFile});
  EXPECT_EQ(validate.status, 0) << validate.output;
  EXPECT_EQ(validate.output, "");
  {
    SCOPED_TRACE("English");
    ExpectMenuEntryStarts("", entryFile, "en_GB.UTF-8", TWhere::kEntryPath, kEnglish);
  }
  {
    SCOPED_TRACE("English, started elsewhere");
    ExpectMenuEntryStarts("", entryFile, "en_GB.UTF-8", TWhere::kElsewhere, kFrench);
  }
}

// ---- The icon files ----

// The committed icons are the logo as the generator draws it now at their size, with the logo's
// colour profile.
TEST(Icons, CommittedFilesAreTheLogoDrawnAtTheirSize) {
  TTemporaryDirectory drawn;
  const TRun make = RunCommand({VELMORA_MAKE_IMAGES, "--icons", drawn.Path()});
  ASSERT_EQ(make.status, 0) << make.output;
  for (const int size : {48, 128, 256}) {
    const std::string file =
        std::to_string(size) + "x" + std::to_string(size) + "/apps/velmora-qz.png";
    SCOPED_TRACE(file);
    GdkPixbuf* committed = gdk_pixbuf_new_from_file(
        (VELMORA_SOURCE_ROOT "/packaging/icons/hicolor/" + file).c_str(), nullptr);
    GdkPixbuf* fresh = gdk_pixbuf_new_from_file((drawn / file).c_str(), nullptr);
    ASSERT_NE(committed, nullptr);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(committed), size);
    EXPECT_EQ(gdk_pixbuf_get_height(committed), size);
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(committed));
    EXPECT_NE(gdk_pixbuf_get_option(committed, "icc-profile"), nullptr);
    const bool sameSize =
        gdk_pixbuf_get_width(committed) == size && gdk_pixbuf_get_height(committed) == size &&
        gdk_pixbuf_get_width(fresh) == size && gdk_pixbuf_get_height(fresh) == size;
    if (sameSize) {
      int differing = 0;
      for (int y = 0; y < size; ++y) {
        const guchar* a =
            gdk_pixbuf_get_pixels(committed) + y * gdk_pixbuf_get_rowstride(committed);
        const guchar* b = gdk_pixbuf_get_pixels(fresh) + y * gdk_pixbuf_get_rowstride(fresh);
        differing += !std::equal(a, a + size * 4, b);
      }
      EXPECT_EQ(differing, 0) << "rows differ: run scripts/gen-images and commit the files";
    }
    g_object_unref(committed);
    g_object_unref(fresh);
  }
}

}  // namespace
