// SPDX-License-Identifier: MIT
// The installed program: `cmake --install` into a temporary DESTDIR lays out the expected tree, a
// valid menu entry and AppStream file, a manual page that renders cleanly, and the program
// started as its menu entry says (in the entry's Path=, by its Exec=) finds its catalogues. With
// VELMORA_INSTALLED_PREFIX set (/usr after installing the .deb), the menu entry of that real
// installation is started the same way. Also the licence: the notice at the head of every
// tracked file, the machine-readable copyright file, and the changelog in both its forms.
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <fnmatch.h>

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
#include <sstream>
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

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TRun {
  int status = -1;  // exit status, -1 when it did not start or was killed
  std::string output;
  std::string errors;  // what went to stderr alone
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
    run.errors = err ? err : "";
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

// ---- The source tree ----

// The files git tracks, relative to the source root; nothing when the source is no git checkout
// (an unpacked archive), where there is nothing to compare against.
std::optional<std::vector<std::string>> TrackedFiles() {
  if (!fs::exists(VELMORA_SOURCE_ROOT "/.git")) return std::nullopt;
  const TRun run = RunCommand(
      {"git", "-C", VELMORA_SOURCE_ROOT, "-c", "core.quotePath=false", "ls-files", "--cached"});
  std::vector<std::string> files;
  if (run.status != 0) {
    ADD_FAILURE() << "git ls-files: " << run.output;
    return files;
  }
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) files.push_back(line);
  }
  return files;
}

// The licence notice: "SPDX-License-Identifier: MIT" in a comment on the first line, or on the
// second after a "#!" line or an XML declaration.
bool HasLicenceNotice(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  if (!std::getline(lines, line)) return false;
  if (StartsWith(line, "#!") || StartsWith(line, "<?xml")) {
    if (!std::getline(lines, line)) return false;
  }
  const std::string notice = "SPDX-License-Identifier: MIT";
  for (const std::string leader : {"#", "//", "/*", "<!--", ".\\\""}) {
    if (!StartsWith(line, leader)) continue;
    std::string rest = line.substr(leader.size());
    if (StartsWith(rest, " ")) rest.erase(0, 1);
    if (!StartsWith(rest, notice)) return false;
    std::string close = rest.substr(notice.size());
    close.erase(close.find_last_not_of(' ') + 1);
    return close.empty() || close == "*/" || close == " */" || close == "-->" || close == " -->";
  }
  return false;
}

// Tracked files that are data whose bytes matter, or text that is no source: they carry no
// notice. Everything else, code, build and script files, window descriptions, XML, templates and
// catalogues, does.
bool NeedsLicenceNotice(const std::string& path) {
  auto endsWith = [&](const std::string& tail) {
    return path.size() >= tail.size() &&
           path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
  };
  return !endsWith(".png") && !endsWith(".md") && path != "LICENSE" &&
         path.rfind("tests/texts/po_corpus/", 0) != 0 && path.rfind("fuzz/corpus/", 0) != 0;
}

// ---- CHANGELOG.md, in the form of keepachangelog.com ----

struct TMarkdownRelease {
  std::string version;
  std::string date;                   // YYYY-MM-DD
  std::vector<std::string> sections;  // its "### " headings, in order
  int items = 0;                      // its "- " lines
};

struct TMarkdownChangelog {
  std::string title;             // of the "# " heading
  bool unreleasedOnTop = false;  // "## [Unreleased]" comes before every release
  std::vector<TMarkdownRelease> releases;
  std::vector<std::string> faults;  // lines that break the form
};

// "## [2.0.1] - 2027-03-01": the version (numbers and dots) and the date, or nothing.
std::optional<std::pair<std::string, std::string>> ReleaseHeading(const std::string& line) {
  const std::size_t close = line.find("] - ");
  if (!StartsWith(line, "## [") || close == std::string::npos) return std::nullopt;
  const std::string version = line.substr(4, close - 4);
  const std::string date = line.substr(close + 4);
  const bool versionForm = !version.empty() &&
                           std::isdigit(static_cast<unsigned char>(version.front())) &&
                           std::isdigit(static_cast<unsigned char>(version.back())) &&
                           version.find_first_not_of("0123456789.") == std::string::npos &&
                           version.find("..") == std::string::npos;
  bool dateForm = date.size() == 10;
  for (std::size_t i = 0; dateForm && i < date.size(); ++i) {
    dateForm =
        (i == 4 || i == 7) ? date[i] == '-' : std::isdigit(static_cast<unsigned char>(date[i]));
  }
  if (!versionForm || !dateForm) return std::nullopt;
  return std::make_pair(version, date);
}

TMarkdownChangelog ReadMarkdownChangelog(const std::string& text) {
  static const std::set<std::string> kSections = {"Added",   "Changed", "Deprecated",
                                                  "Removed", "Fixed",   "Security"};
  TMarkdownChangelog log;
  std::istringstream lines(text);
  std::string line;
  bool inComment = false;
  bool inSection = false;  // below a "## " heading, Unreleased or a release
  while (std::getline(lines, line)) {
    if (inComment || line.rfind("<!--", 0) == 0) {
      inComment = line.find("-->") == std::string::npos;
      continue;
    }
    if (line.rfind("# ", 0) == 0) {
      if (!log.title.empty() || inSection) log.faults.push_back(line);
      log.title = line.substr(2);
    } else if (line == "## [Unreleased]") {
      if (inSection) log.faults.push_back(line);
      log.unreleasedOnTop = !inSection;
      inSection = true;
    } else if (const auto heading = ReleaseHeading(line)) {
      log.releases.push_back({heading->first, heading->second, {}, 0});
      inSection = true;
    } else if (line.rfind("###", 0) == 0 || line.rfind("##", 0) == 0) {
      const bool known = line.rfind("### ", 0) == 0 && kSections.count(line.substr(4));
      if (!known || !inSection) log.faults.push_back(line);
      if (known && !log.releases.empty()) log.releases.back().sections.push_back(line.substr(4));
    } else if (line.rfind("- ", 0) == 0 && !log.releases.empty()) {
      ++log.releases.back().items;
    }
  }
  return log;
}

TMarkdownChangelog SourceChangelog() {
  return ReadMarkdownChangelog(ReadFile(VELMORA_SOURCE_ROOT "/CHANGELOG.md"));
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

TEST_P(Installation, TreeHoldsTheProgramItsCataloguesIconDesktopFilesAndDocumentsOnly) {
  const TInstallation& installed = Current();
  const std::string prefix = installed.Prefix();
  const std::string data = prefix + "/share/velmora-qz/Languages/";

  // What must be there, each with the source it must equal ("" for no byte comparison).
  std::map<std::string, std::string> expected = {
      {prefix + "/bin/velmora-qz", ""},
      {prefix + "/share/applications/" + kAppId + ".desktop", ""},
      {prefix + "/share/metainfo/" + kAppId + ".metainfo.xml", ""},
      {prefix + "/share/man/man1/velmora-qz.1", ""},
      {prefix + "/share/doc/velmora-qz/copyright", VELMORA_BUILD_DIR "/packaging/copyright"},
      {prefix + "/share/doc/velmora-qz/changelog.gz", VELMORA_BUILD_DIR "/packaging/changelog.gz"},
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
  EXPECT_NE(xml.find("<project_license>MIT</project_license>"), std::string::npos);
  // The release being built, dated as the changelog dates it.
  const TMarkdownChangelog changelog = SourceChangelog();
  ASSERT_FALSE(changelog.releases.empty());
  const std::string release = std::string("<release version=\"") + VELMORA_VERSION + "\" date=\"" +
                              changelog.releases.front().date + "\"/>";
  EXPECT_NE(xml.find(release), std::string::npos) << release;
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

// The manual page as man shows it: groff with every warning on, and man-db's reading of its NAME
// line, which whatis and apropos use. It names this version and this installation's folders,
// written so that they print as they are, whatever the prefix holds.
TEST_P(Installation, ManualPageRendersWithoutWarningsAndNamesThisInstallation) {
  const TInstallation& installed = Current();
  const std::string page = installed.Staged(installed.Prefix() + "/share/man/man1/velmora-qz.1");
  const TRun render = RunCommand({"groff", "-ww", "-man", "-Tutf8", page});
  EXPECT_EQ(render.status, 0) << render.errors;
  EXPECT_EQ(render.errors, "");
  const TRun name = RunCommand({"lexgrog", page});
  EXPECT_EQ(name.status, 0) << name.output;
  EXPECT_NE(name.output.find(": \"velmora-qz - "), std::string::npos) << name.output;

  // Plain text, wide enough that no line breaks, without hyphenation: every text is found whole.
  const TRun wide =
      RunCommand({"groff", "-ww", "-man", "-Tutf8", "-rLL=1000n", "-rHY=0", "-P-cbou", page});
  ASSERT_EQ(wide.status, 0) << wide.errors;
  const std::string text = wide.output;
  const TMarkdownChangelog changelog = SourceChangelog();
  ASSERT_FALSE(changelog.releases.empty());
  const std::string data = installed.Prefix() + "/share/velmora-qz";
  for (const std::string& expected :
       {std::string("Velmora.qz ") + VELMORA_VERSION, changelog.releases.front().date,
        "program in " + data + ",", data + "/Languages/Velmora_qz.",
        installed.Prefix() + "/share/doc/velmora-qz/copyright", std::string(VELMORA_ABOUT_URL),
        std::string("LC_ALL, LC_MESSAGES, LANG"), std::string("./Languages/Velmora_qz."),
        std::string("gtk-options(7)"), std::string("_UNIQUE_INSTANCE_Sorvane_UIDuid"),
        std::string("EXIT STATUS")}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The shell command it shows goes to the data folder: its folder word, given to a shell.
  const std::string head = "cd ";
  const std::string tail = " && LANG=de_DE.UTF-8 velmora-qz";
  std::optional<std::string> word;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line.erase(0, line.find_first_not_of(' '));
    if (StartsWith(line, head) && line.size() > head.size() + tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
      word = line.substr(head.size(), line.size() - head.size() - tail.size());
    }
  }
  ASSERT_TRUE(word) << text;
  const TRun shell = RunCommand({"sh", "-c", "printf %s " + *word});
  EXPECT_EQ(shell.output, data) << *word;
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

// ---- The licence notice of every source file ----

TEST(LicenceNotice, IsReadAtTheHeadOfAFileOnly) {
  struct TCase {
    const char* text;
    bool notice;
  };
  const TCase kCases[] = {
      {"// SPDX-License-Identifier: MIT\n// What the file is for.\n", true},
      {"# SPDX-License-Identifier: MIT\n", true},
      {"#!/bin/bash\n# SPDX-License-Identifier: MIT\nset -e\n", true},
      {"<?xml version=\"1.0\"?>\n<!-- SPDX-License-Identifier: MIT -->\n<a/>\n", true},
      {".\\\" SPDX-License-Identifier: MIT\n.TH X 1\n", true},
      {"/* SPDX-License-Identifier: MIT */\n", true},
      // Below the head, after a blank line, or for another licence, it does not count.
      {"// What the file is for.\n// SPDX-License-Identifier: MIT\n", false},
      {"#!/bin/sh\n\n# SPDX-License-Identifier: MIT\n", false},
      {"// SPDX-License-Identifier: GPL-2.0-or-later\n", false},
      {"// SPDX-License-Identifier: MIT OR Apache-2.0\n", false},
      {"int x;  // SPDX-License-Identifier: MIT\n", false},
      {"", false},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HasLicenceNotice(c.text), c.notice);
  }
}

TEST(LicenceNotice, HeadsEveryTrackedSourceFile) {
  const std::optional<std::vector<std::string>> files = TrackedFiles();
  if (!files) GTEST_SKIP() << "the source is no git checkout";
  int checked = 0;
  std::vector<std::string> missing;
  for (const std::string& file : *files) {
    if (!NeedsLicenceNotice(file)) continue;
    ++checked;
    if (!HasLicenceNotice(ReadFile(VELMORA_SOURCE_ROOT "/" + file))) missing.push_back(file);
  }
  EXPECT_EQ(missing, std::vector<std::string>{});
  // The rule reached the kinds of file it is for.
  for (const std::string file :
       {"CMakeLists.txt", "app/main.cpp", "app/main_form.ui", "scripts/test",
        "packaging/velmora-qz.desktop.in", "packaging/velmora-qz.metainfo.xml.in",
        "packaging/velmora-qz.1.in", "Languages/Velmora_qz.pot", "Languages/Velmora_qz.de.po"}) {
    EXPECT_TRUE(NeedsLicenceNotice(file) &&
                std::find(files->begin(), files->end(), file) != files->end())
        << file;
  }
  EXPECT_GT(checked, 100);
}

// ---- The copyright file (Debian's machine-readable format 1.0) ----

// A paragraph of a deb822 file: field name -> value, continuation lines joined with "\n", their
// leading blank dropped and a lone "." read as an empty line.
using TParagraph = std::map<std::string, std::string>;

std::vector<TParagraph> ReadDeb822(const std::string& text, std::vector<std::string>& faults) {
  std::vector<TParagraph> paragraphs;
  std::istringstream lines(text);
  std::string line;
  std::string field;
  bool inParagraph = false;
  while (std::getline(lines, line)) {
    if (line.empty()) {
      inParagraph = false;
      continue;
    }
    if (line[0] == ' ' || line[0] == '\t') {
      if (!inParagraph || field.empty()) {
        faults.push_back(line);
        continue;
      }
      const std::string more = line.substr(1);
      paragraphs.back()[field] += "\n" + (more == "." ? std::string() : more);
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0) {
      faults.push_back(line);
      continue;
    }
    if (!inParagraph) paragraphs.emplace_back();
    inParagraph = true;
    field = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (!paragraphs.back().emplace(field, value).second) faults.push_back("repeated: " + line);
  }
  return paragraphs;
}

std::string FirstLine(const std::string& value) {
  return value.substr(0, value.find('\n'));
}

// Words of a text, whatever its wrapping.
std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

TEST(CopyrightFile, IsMachineReadableWithEveryLicenceSpelledOut) {
  const std::string text = ReadFile(VELMORA_BUILD_DIR "/packaging/copyright");
  ASSERT_FALSE(text.empty());
  // No "@NAME@" of the template is left.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    const std::size_t end = text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_", at + 1);
    EXPECT_FALSE(end > at + 1 && end < text.size() && text[end] == '@') << text.substr(at, 40);
  }
  std::vector<std::string> faults;
  const std::vector<TParagraph> paragraphs = ReadDeb822(text, faults);
  EXPECT_EQ(faults, std::vector<std::string>{});
  ASSERT_GE(paragraphs.size(), 3u);

  TParagraph header = paragraphs.front();
  EXPECT_EQ(header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
  EXPECT_EQ(header["Upstream-Name"], "Velmora.qz");
  EXPECT_EQ(header["Source"], VELMORA_ABOUT_URL);
  EXPECT_NE(header["Upstream-Contact"].find('@'), std::string::npos);
  EXPECT_EQ(header.count("Files"), 0u);

  std::vector<TParagraph> files;
  std::map<std::string, std::string> licences;  // stand-alone License paragraphs: name -> text
  for (std::size_t i = 1; i < paragraphs.size(); ++i) {
    const TParagraph& p = paragraphs[i];
    if (p.count("Files")) {
      files.push_back(p);
    } else {
      ASSERT_EQ(p.count("License"), 1u) << "a paragraph that is neither Files nor License";
      const std::string& value = p.at("License");
      licences[FirstLine(value)] = value.find('\n') == std::string::npos ? "" : value;
    }
  }
  ASSERT_FALSE(files.empty());
  // "*" first, as the other paragraphs refine it: for a file, the last matching one counts.
  EXPECT_EQ(files.front().at("Files"), "*");
  std::set<std::string> used;
  for (TParagraph& p : files) {
    SCOPED_TRACE(p["Files"]);
    EXPECT_NE(p["Copyright"].find("The Velmora.qz developers"), std::string::npos);
    const std::string name = FirstLine(p["License"]);
    ASSERT_FALSE(name.empty());
    used.insert(name);
    // A licence named without its text here has it in a License paragraph of its own.
    if (p["License"].find('\n') == std::string::npos) {
      EXPECT_FALSE(licences[name].empty()) << name << " has no text";
    }
  }
  for (const auto& [name, licenceText] : licences) {
    EXPECT_TRUE(used.count(name)) << name << " is not used";
  }

  // The licence is the one in LICENSE, word for word.
  const std::string licence = ReadFile(VELMORA_SOURCE_ROOT "/LICENSE");
  const std::size_t permission = licence.find("Permission is hereby granted");
  ASSERT_NE(permission, std::string::npos);
  ASSERT_EQ(used, std::set<std::string>{"Expat"});
  const std::string& expat = licences["Expat"];
  EXPECT_EQ(Words(expat.substr(expat.find('\n') + 1)), Words(licence.substr(permission)));

  // Every pattern names tracked files, and every picture is named by a paragraph that says where
  // it comes from, not just by "*".
  const std::optional<std::vector<std::string>> tracked = TrackedFiles();
  if (!tracked) return;
  std::vector<std::vector<std::string>> patterns;
  for (const TParagraph& p : files) patterns.push_back(Words(p.at("Files")));
  for (const std::vector<std::string>& paragraph : patterns) {
    for (const std::string& pattern : paragraph) {
      EXPECT_TRUE(std::any_of(
          tracked->begin(), tracked->end(),
          [&](const std::string& file) { return fnmatch(pattern.c_str(), file.c_str(), 0) == 0; }))
          << pattern << " matches no file";
    }
  }
  for (const std::string& file : *tracked) {
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) continue;
    std::size_t last = 0;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      for (const std::string& pattern : patterns[i]) {
        if (fnmatch(pattern.c_str(), file.c_str(), 0) == 0) last = i;
      }
    }
    EXPECT_NE(last, 0u) << file << " is covered by \"Files: *\" alone";
  }
}

// ---- The changelog: CHANGELOG.md and the package's Debian changelog made from it ----

TEST(Changelog, KeepsTheKeepAChangelogFormWithThisVersionOnTop) {
  const TMarkdownChangelog log = SourceChangelog();
  EXPECT_EQ(log.faults, std::vector<std::string>{});
  EXPECT_EQ(log.title, "Changelog");
  EXPECT_TRUE(log.unreleasedOnTop);
  ASSERT_FALSE(log.releases.empty());
  EXPECT_EQ(log.releases.front().version, VELMORA_VERSION);
  std::set<std::string> versions;
  for (std::size_t i = 0; i < log.releases.size(); ++i) {
    const TMarkdownRelease& release = log.releases[i];
    SCOPED_TRACE(release.version);
    EXPECT_TRUE(versions.insert(release.version).second) << "listed twice";
    EXPECT_GT(release.items, 0);
    EXPECT_FALSE(release.sections.empty());
    if (i > 0) {
      EXPECT_LE(release.date, log.releases[i - 1].date) << "newest first";
    }
  }
}

// The package's changelog.gz: gzip -9 without name or time (the same bytes from every build),
// holding a Debian changelog that dpkg reads without a warning, one entry per release of
// CHANGELOG.md, dated as there, with every change and no change line too long for a terminal.
TEST(Changelog, PackageChangelogIsItsDebianFormPackedReproducibly) {
  const std::string path = VELMORA_BUILD_DIR "/packaging/changelog.gz";
  const std::string packed = ReadFile(path);
  ASSERT_GE(packed.size(), 18u);
  EXPECT_EQ(packed.substr(0, 4), std::string("\x1f\x8b\x08\x00", 4)) << "no name, no flags";
  EXPECT_EQ(packed.substr(4, 4), std::string(4, '\0')) << "no time";
  EXPECT_EQ(packed[8], 2) << "not marked as maximum compression";

  const TRun unpacked = RunCommand({"gzip", "-dc", path});
  ASSERT_EQ(unpacked.status, 0) << unpacked.errors;
  TTemporaryDirectory dir;
  dir.Write("changelog", unpacked.output);
  const TRun parsed =
      RunCommand({"dpkg-parsechangelog", "-l", dir / "changelog", "--format", "rfc822", "--all"});
  ASSERT_EQ(parsed.status, 0) << parsed.output;
  EXPECT_EQ(parsed.errors, "");
  std::vector<std::string> versions;
  std::vector<std::string> timestamps;
  std::istringstream fields(parsed.output);
  for (std::string line; std::getline(fields, line);) {
    if (line.rfind("Version: ", 0) == 0) versions.push_back(line.substr(9));
    if (line.rfind("Timestamp: ", 0) == 0) timestamps.push_back(line.substr(11));
    if (line.rfind("Source: ", 0) == 0) {
      EXPECT_EQ(line, "Source: velmora-qz");
    }
  }
  const TMarkdownChangelog log = SourceChangelog();
  std::vector<std::string> wantedVersions;
  std::vector<std::string> wantedTimestamps;
  int items = 0;
  for (const TMarkdownRelease& release : log.releases) {
    wantedVersions.push_back(release.version);
    const TRun date = RunCommand({"date", "-u", "-d", release.date, "+%s"});
    wantedTimestamps.push_back(date.output.substr(0, date.output.find('\n')));
    items += release.items;
  }
  EXPECT_EQ(versions, wantedVersions);
  EXPECT_EQ(timestamps, wantedTimestamps);

  int changes = 0;
  std::istringstream lines(unpacked.output);
  for (std::string line; std::getline(lines, line);) {
    // The lines of changes, which Debian's tools show in an 80-column terminal.
    if (line.rfind("  ", 0) == 0) {
      EXPECT_LE(g_utf8_strlen(line.c_str(), -1), 79) << line;
    }
    changes += line.rfind("    - ", 0) == 0;
  }
  EXPECT_EQ(changes, items);
}

// The conversion on small changelogs: what it writes, and what it refuses to write.
TEST(Changelog, DebianFormFollowsTheReleasesAndRefusesWhatItCannotShip) {
  constexpr char kMaintainer[] = "A Maker <maker@example.org>";
  struct TCase {
    const char* what;
    const char* markdown;
    const char* version;  // the program's version
    int status;
    const char* expected;  // the Debian changelog, or a part of the error message
  };
  const TCase kCases[] = {
      {"releases newest first, Unreleased left out, markdown made plain, long items wrapped",
       "<!-- SPDX-License-Identifier: MIT -->\n"
       "# Changelog\n\nSome words with a [link](https://example.org).\n\n"
       "## [Unreleased]\n\n### Added\n\n- Not released yet.\n\n"
       "## [2.0] - 2027-03-01\n\n"
       "### Fixed\n\n"
       "- The `LED` tab's [current](https://example.org/led) is **right** again, and this\n"
       "  sentence is long enough to go on over a second line.\n"
       "### Removed\n- Old\n  thing.\n\n"
       "## [1.0] - 2026-12-14\n\nFirst release.\n\n"
       "[2.0]: https://example.org/compare/1.0...2.0\n",
       "2.0", 0,
       "pkg (2.0) unstable; urgency=medium\n\n"
       "  * Fixed:\n"
       "    - The LED tab's current is right again, and this sentence is long enough\n"
       "      to go on over a second line.\n"
       "  * Removed:\n"
       "    - Old thing.\n\n"
       " -- A Maker <maker@example.org>  Mon, 01 Mar 2027 00:00:00 +0000\n\n"
       "pkg (1.0) unstable; urgency=medium\n\n"
       "  * First release.\n\n"
       " -- A Maker <maker@example.org>  Mon, 14 Dec 2026 00:00:00 +0000\n\n"},
      {"the newest release is not the program's version",
       "# Changelog\n\n## [1.0] - 2026-12-14\n\n- One.\n", "1.1", 1,
       "not the program's version 1.1"},
      {"an impossible date", "# Changelog\n\n## [1.0] - 2026-02-30\n\n- One.\n", "1.0", 1,
       "no such date: 2026-02-30"},
      {"a release without a date", "# Changelog\n\n## [1.0]\n\n- One.\n", "1.0", 1,
       "line 3: a release heading"},
      {"a release that lists nothing",
       "# Changelog\n\n## [1.1] - 2027-01-01\n\n## [1.0] - 2026-12-14\n\n- One.\n", "1.1", 1,
       "release 1.1 lists no change"},
      {"only unreleased changes", "# Changelog\n\n## [Unreleased]\n\n- One.\n", "1.0", 1,
       "names no release"},
  };
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.what);
    TTemporaryDirectory dir;
    dir.Write("CHANGELOG.md", c.markdown);
    const TRun run = RunCommand({VELMORA_DEBIAN_CHANGELOG, dir / "CHANGELOG.md", dir / "changelog",
                                 "pkg", c.version, kMaintainer, "unstable"});
    EXPECT_EQ(run.status, c.status) << run.output;
    if (c.status == 0) {
      EXPECT_EQ(ReadFile(dir / "changelog"), c.expected);
    } else {
      EXPECT_NE(run.errors.find(c.expected), std::string::npos) << run.errors;
      EXPECT_FALSE(fs::exists(dir / "changelog")) << "a refused changelog was written";
    }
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
