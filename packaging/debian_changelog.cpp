// SPDX-License-Identifier: MIT
// Turns CHANGELOG.md (Keep a Changelog form) into the Debian changelog that the package ships as
// usr/share/doc/velmora-qz/changelog.gz: one entry per release, newest first, each change a
// bullet wrapped to the width Debian's tools expect. The package's own version must be the
// newest release, so a release is never shipped with a changelog that does not name it.
//   velmora_debian_changelog CHANGELOG.md OUTPUT PACKAGE VERSION "NAME <MAIL>" DISTRIBUTION
#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Change lines of a Debian changelog stay within 80 columns (counted here in bytes, which is
// stricter for the accented letters).
constexpr std::size_t kWidth = 78;

struct TChange {
  std::string text;
  bool item = false;  // a list item under a heading, else a paragraph or a heading
};

struct TRelease {
  std::string version;
  std::string date;  // YYYY-MM-DD
  std::vector<TChange> changes;
};

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + what);
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// Markdown to plain text: links keep their words, code spans and strong emphasis lose their
// marks.
std::string PlainText(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '`') continue;
    if ((text[i] == '*' || text[i] == '_') && i + 1 < text.size() && text[i + 1] == text[i]) {
      ++i;
      continue;
    }
    if (text[i] == '[') {
      const std::size_t close = text.find(']', i);
      const std::size_t end = close == std::string::npos ? close : text.find(')', close);
      if (end != std::string::npos && close + 1 < text.size() && text[close + 1] == '(') {
        plain += PlainText(text.substr(i + 1, close - i - 1));
        i = end;
        continue;
      }
    }
    plain += text[i];
  }
  return plain;
}

bool IsDate(const std::string& text) {
  if (text.size() != 10) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : !std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool IsVersion(const std::string& text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
  for (const char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '~') {
      return false;
    }
  }
  return true;
}

// A "## " heading: "[VERSION] - YYYY-MM-DD" (brackets optional), or "[Unreleased]" with an empty
// version and date.
struct THeading {
  std::string version;
  std::string date;
};

std::optional<THeading> ReadHeading(const std::string& line) {
  std::string rest = line.substr(3);
  std::string name;
  if (StartsWith(rest, "[")) {
    const std::size_t close = rest.find(']');
    if (close == std::string::npos) return std::nullopt;
    name = rest.substr(1, close - 1);
    rest = rest.substr(close + 1);
  } else {
    name = rest.substr(0, rest.find(' '));
    rest = rest.substr(name.size());
  }
  std::string lower;
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "unreleased" && rest.empty()) return THeading{};
  if (!IsVersion(name) || !StartsWith(rest, " - ") || !IsDate(rest.substr(3))) {
    return std::nullopt;
  }
  return THeading{name, rest.substr(3)};
}

// Day of the week and month for the trailer line; nothing for a date that does not exist.
std::optional<std::string> Rfc2822Date(const std::string& date) {
  std::tm parts{};
  parts.tm_year = std::stoi(date.substr(0, 4)) - 1900;
  parts.tm_mon = std::stoi(date.substr(5, 2)) - 1;
  parts.tm_mday = std::stoi(date.substr(8, 2));
  std::tm check = parts;
  const std::time_t time = timegm(&check);
  std::tm normal{};
  if (time == static_cast<std::time_t>(-1) || !gmtime_r(&time, &normal) ||
      normal.tm_year != parts.tm_year || normal.tm_mon != parts.tm_mon ||
      normal.tm_mday != parts.tm_mday) {
    return std::nullopt;
  }
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d 00:00:00 +0000", kDays[normal.tm_wday],
                normal.tm_mday, kMonths[normal.tm_mon], normal.tm_year + 1900);
  return std::string(text);
}

std::vector<TRelease> ReadReleases(std::istream& in) {
  std::vector<TRelease> releases;
  bool inRelease = false;  // false before the first release and inside [Unreleased]
  bool inComment = false;
  bool continuing = false;  // the last change may take the next indented or plain line
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (inComment || StartsWith(line, "<!--")) {
      inComment = line.find("-->") == std::string::npos;
      continue;
    }
    const std::string text = Trim(line);
    if (StartsWith(line, "## ")) {
      continuing = false;
      const std::optional<THeading> heading = ReadHeading(line);
      if (!heading) Fail(number, "a release heading is \"## [VERSION] - YYYY-MM-DD\": " + line);
      inRelease = !heading->version.empty();
      if (inRelease) {
        if (!Rfc2822Date(heading->date)) Fail(number, "no such date: " + heading->date);
        releases.push_back({heading->version, heading->date, {}});
      }
      continue;
    }
    // Link reference definitions ("[1.0]: https://...") are addresses for the headings.
    const bool linkDefinition = StartsWith(line, "[") && line.find("]: ") != std::string::npos;
    if (!inRelease || linkDefinition) continue;
    if (text.empty()) {
      continuing = false;
      continue;
    }
    TRelease& release = releases.back();
    if (StartsWith(line, "### ")) {
      release.changes.push_back({PlainText(Trim(line.substr(4))) + ":", false});
      continuing = false;
    } else if (StartsWith(line, "- ") || StartsWith(line, "* ") || StartsWith(line, "+ ")) {
      release.changes.push_back({PlainText(Trim(line.substr(2))), true});
      continuing = true;
    } else if (continuing) {
      release.changes.back().text += " " + PlainText(text);
    } else if (line[0] == '#') {
      Fail(number, "only \"## \" and \"### \" headings belong under a release: " + line);
    } else {
      release.changes.push_back({PlainText(text), false});
      continuing = true;
    }
  }
  return releases;
}

// Words wrapped to kWidth: the first line after lead, the others after indent.
void Wrap(std::ostream& out, const std::string& text, const std::string& lead,
          const std::string& indent) {
  std::istringstream words(text);
  std::string word;
  std::string current = lead;
  bool empty = true;
  while (words >> word) {
    if (!empty && current.size() + 1 + word.size() > kWidth) {
      out << current << '\n';
      current = indent;
      empty = true;
    }
    current += (empty ? "" : " ") + word;
    empty = false;
  }
  out << current << '\n';
}

void WriteDebianChangelog(std::ostream& out, const std::vector<TRelease>& releases,
                          const std::string& package, const std::string& maintainer,
                          const std::string& distribution) {
  for (const TRelease& release : releases) {
    out << package << " (" << release.version << ") " << distribution << "; urgency=medium\n\n";
    bool underHeading = false;
    for (const TChange& change : release.changes) {
      if (change.item && underHeading) {
        Wrap(out, change.text, "    - ", "      ");
      } else {
        Wrap(out, change.text, "  * ", "    ");
        underHeading = !change.item && !change.text.empty() && change.text.back() == ':';
      }
    }
    out << "\n -- " << maintainer << "  " << *Rfc2822Date(release.date) << "\n\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) {
    std::cerr << "usage: " << argv[0]
              << " CHANGELOG.md OUTPUT PACKAGE VERSION \"NAME <MAIL>\" DISTRIBUTION\n";
    return 2;
  }
  const std::string source = argv[1];
  const std::string version = argv[4];
  try {
    std::ifstream in(source);
    if (!in) throw std::runtime_error("cannot be read");
    const std::vector<TRelease> releases = ReadReleases(in);
    if (releases.empty()) throw std::runtime_error("names no release");
    if (releases.front().version != version) {
      throw std::runtime_error("its newest release is " + releases.front().version +
                               ", not the program's version " + version);
    }
    for (const TRelease& release : releases) {
      if (release.changes.empty()) {
        throw std::runtime_error("release " + release.version + " lists no change");
      }
    }
    std::ostringstream text;
    WriteDebianChangelog(text, releases, argv[3], argv[5], argv[6]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << text.str();
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << source << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
