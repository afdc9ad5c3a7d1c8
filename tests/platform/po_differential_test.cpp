// SPDX-License-Identifier: MIT
// The PO reader against GNU gettext: for every catalogue of the corpus (and every shipped one),
// the reader accepts exactly what "msgfmt -c --use-fuzzy" accepts, and hands back the same
// msgid -> msgstr pairs as msgfmt compiled into its .mo file. Deliberate differences are listed
// below with their reasons; each one is checked to still be a difference.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "platform/po_reader.h"

namespace {

namespace fs = std::filesystem;

// A catalogue on which the reader and msgfmt are meant to give opposite verdicts: readerAccepts is
// the verdict expected from the reader, and msgfmt must give the other one.
struct TDifference {
  const char* file;
  bool readerAccepts;  // msgfmt says the opposite
  const char* reason;
};

// Entries are matched by file name alone, in either directory. The test fails if any entry matches
// no file, so an entry whose file is removed must go too.
const TDifference kDifferences[] = {
    {"diff_raw_nul.po", false,
     "a NUL byte in a string: msgfmt silently cuts the string there; a cut text is a damaged one"},
    {"diff_escaped_nul.po", false, "\\0 in a string: the same silent cut"},
    {"diff_escape_invalid_utf8.po", false,
     "escapes giving bytes that are not UTF-8: msgfmt never checks escaped bytes, and GTK must "
     "not be handed invalid UTF-8"},
    {"diff_escape_outside_charset.po", false,
     "escapes giving bytes outside the declared charset (ASCII): the same, after conversion"},
    {"diff_invalid_utf8_comment.po", false,
     "invalid UTF-8 in a comment: msgfmt skips comment bytes; the file is not the UTF-8 it "
     "claims, and references come from comments"},
    {"diff_invalid_utf8_before_header.po", false,
     "invalid UTF-8 in a string before the header: msgfmt does not know the charset yet"},
    {"diff_unknown_charset.po", false,
     "a charset iconv does not know: msgfmt warns and goes on with raw bytes; texts that cannot "
     "be converted to UTF-8 are not shown"},
    {"diff_shift_jis.po", false,
     "double-byte charsets whose second byte can be '\\' or '\"' (here SHIFT_JIS): the reader "
     "reads bytes, which would misread them"},
    {"diff_c_format.po", true,
     "format strings (#, c-format) are not compared: the program's texts are no format strings"},
    {"diff_deep_plural.po", false,
     "a Plural-Forms expression nested deeper than 100 levels: a bound on the reader's recursion"},
};

// Reads in binary mode so that NUL bytes, CR characters and invalid UTF-8 reach the reader
// unchanged. Returns nullopt only when the file cannot be opened.
std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs msgfmt; true when it accepts the file (the .mo is then at moPath).
bool MsgfmtAccepts(const std::string& msgfmt, const fs::path& file, const fs::path& moPath) {
  // -c adds msgfmt's checks, --use-fuzzy puts fuzzy entries into the .mo as well, and -o sends the
  // .mo to moPath.
  std::vector<std::string> args = {msgfmt,          "-c",         "--use-fuzzy", "-o",
                                   moPath.string(), file.string()};
  std::vector<char*> argv;
  // The pointers come from args, which is not resized after this, so they stay valid through the
  // spawn. argv ends with the null pointer that g_spawn_sync needs.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  // The child gets no working directory or environment of its own, and both of its outputs are
  // discarded; only its wait status is kept.
  const gboolean ran = g_spawn_sync(
      nullptr, argv.data(), nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
      nullptr, nullptr, nullptr, &status, &error);
  // A msgfmt that cannot be started fails the test, and the file is also treated as rejected.
  if (!ran) {
    ADD_FAILURE() << "msgfmt did not run: " << error->message;
    g_error_free(error);
    return false;
  }
  // True only for a normal exit with status 0. Any nonzero exit or a signal counts as rejection.
  return g_spawn_check_wait_status(status, nullptr);
}

// Always returns at least one part. "a\nb" gives {"a","b"}, "a\n" gives {"a",""}, and "" gives
// {""}.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// Puts the separator between parts only, so Join(Split(s, c), c) gives back s.
std::string Join(const std::vector<std::string>& parts, char separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) text += separator;
    text += parts[i];
  }
  return text;
}

// Key: the .mo's original string ("context\4msgid\0plural"); value: the forms.
using TPairs = std::map<std::string, std::vector<std::string>>;

// The charset named in a header, or "" for UTF-8 (missing, "CHARSET" or a UTF-8 spelling).
std::string CharsetOf(const std::string& header) {
  // Takes the text after the first "charset=" up to the next whitespace. Without any whitespace,
  // the npos length makes substr run to the end. For example, "text/plain; charset=iso-8859-1\n"
  // gives "ISO-8859-1".
  const std::size_t at = header.find("charset=");
  if (at == std::string::npos) return "";
  std::string charset = header.substr(at + 8, header.find_first_of(" \t\r\n", at + 8) - at - 8);
  for (char& c : charset) c = g_ascii_toupper(c);
  return charset == "UTF-8" || charset == "UTF8" || charset == "CHARSET" ? "" : charset;
}

std::string ToUtf8(const std::string& text, const std::string& charset) {
  // An empty charset means the text is already UTF-8 and is returned as it is.
  if (charset.empty() || text.empty()) return text;
  gsize written = 0;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                               charset.c_str(), nullptr, &written, nullptr);
  // A failed conversion gives a marker string in place of the text, so the map comparison shows
  // the problem.
  if (!converted) return "<not convertible from " + charset + ">";
  std::string result(converted, written);
  g_free(converted);
  return result;
}

// Reads a .mo file: magic, revision, count, offsets of the original and translation tables,
// each a list of (length, offset) pairs. Strings are converted from the header's charset.
std::optional<TPairs> ReadMo(const std::string& mo) {
  // 20 bytes hold the first five 32-bit words: magic, revision, count and the two table offsets.
  if (mo.size() < 20) return std::nullopt;
  // Reads four bytes least significant first, or most significant first when swap is set. Returns
  // nullopt past the end of the file.
  const auto word = [&](std::size_t at, bool swap) -> std::optional<std::uint32_t> {
    if (at + 4 > mo.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at + i]));
      value |= byte << (8 * (swap ? 3 - i : i));
    }
    return value;
  };
  // If the magic does not match when read little-endian, the file is read big-endian, and it is
  // rejected if that fails too.
  const bool swap = *word(0, false) != 0x950412deu;
  if (*word(0, swap) != 0x950412deu) return std::nullopt;
  const auto count = word(8, swap);
  const auto originals = word(12, swap);
  const auto translations = word(16, swap);
  if (!count || !originals || !translations) return std::nullopt;
  // Each table entry is 8 bytes, a length followed by an offset. The string is bounds-checked
  // before it is cut out.
  const auto string = [&](std::uint32_t table, std::uint32_t i) -> std::optional<std::string> {
    const auto length = word(table + 8 * i, swap);
    const auto offset = word(table + 8 * i + 4, swap);
    if (!length || !offset || std::size_t{*offset} + *length > mo.size()) return std::nullopt;
    return mo.substr(*offset, *length);
  };
  TPairs raw;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto original = string(*originals, i);
    const auto translation = string(*translations, i);
    if (!original || !translation) return std::nullopt;
    // The forms of a translation are separated by NUL, so a plural entry gives several forms.
    raw[*original] = Split(*translation, '\0');
  }
  // The header is the translation of the empty original, and its first form names the charset used
  // for every string.
  const std::string charset = raw.count("") ? CharsetOf(raw[""].front()) : "";
  TPairs pairs;
  for (const auto& [original, forms] : raw) {
    std::vector<std::string> keyParts;
    // The key is split at the NUL before the plural, each part is converted, and the parts are
    // joined again. The \4 after a context stays inside the first part.
    for (const std::string& part : Split(original, '\0')) keyParts.push_back(ToUtf8(part, charset));
    std::vector<std::string> converted;
    for (const std::string& form : forms) converted.push_back(ToUtf8(form, charset));
    pairs[Join(keyParts, '\0')] = converted;
  }
  return pairs;
}

// The reader's translated entries and header, keyed as in a .mo file.
TPairs ReaderPairs(const Platform::TPoCatalogue& catalogue) {
  // msgfmt drops the header's POT-Creation-Date line, so that a .mo does not change with it.
  std::string header;
  // Every line except POT-Creation-Date is kept, each followed by a newline.
  for (const std::string& line : Split(catalogue.header, '\n')) {
    if (line.rfind("POT-Creation-Date:", 0) != 0) header += line + '\n';
  }
  // Removes the newline added after the last line, so a header "A\nB" is kept as "A\nB".
  header.pop_back();
  TPairs pairs;
  pairs[""] = {header};
  for (const Platform::TPoEntry& entry : catalogue.entries) {
    if (entry.msgstr.empty()) continue;  // untranslated: msgfmt leaves it out
    // The key is built as msgfmt builds it: context, then \x04, then the msgid.
    std::string key = entry.context ? *entry.context + '\x04' : "";
    key += entry.msgid;
    // A plural key gets a NUL and the msgid_plural, and its value is every form in order.
    if (entry.msgidPlural) {
      key += '\0';
      key += *entry.msgidPlural;
      pairs[key] = entry.pluralForms;
    } else {
      pairs[key] = {entry.msgstr};
    }
  }
  return pairs;
}

// Control characters and NUL (between msgid and msgid_plural) made visible.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Bytes below 0x20 are written as three octal digits: NUL becomes \000 and newline becomes
    // \012.
    if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Describe(const TPairs& pairs) {
  std::ostringstream out;
  for (const auto& [key, forms] : pairs) {
    out << "  \"" << Escape(key) << "\"";
    for (const std::string& form : forms) out << " -> \"" << Escape(form) << "\"";
    out << "\n";
  }
  return out.str();
}

// Only the top level of each directory is searched. The files are sorted because
// directory_iterator gives no fixed order.
std::vector<fs::path> CatalogueFiles() {
  std::vector<fs::path> files;
  for (const fs::path& dir : {fs::path(VELMORA_PO_CORPUS), fs::path(VELMORA_LANGUAGES)}) {
    for (const auto& item : fs::directory_iterator(dir)) {
      const std::string extension = item.path().extension().string();
      if (extension == ".po" || extension == ".pot") files.push_back(item.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(PoDifferential, ReaderAgreesWithMsgfmt) {
  // Without msgfmt there is nothing to compare against, so the test is skipped rather than failed.
  gchar* found = g_find_program_in_path("msgfmt");
  if (!found)
    GTEST_SKIP() << "msgfmt not found (Debian package gettext): differential test skipped";
  const std::string msgfmt = found;
  g_free(found);

  gchar* tmp = g_dir_make_tmp("velmora-po-XXXXXX", nullptr);
  ASSERT_NE(tmp, nullptr);
  const fs::path moPath = fs::path(tmp) / "out.mo";

  const std::vector<fs::path> files = CatalogueFiles();
  ASSERT_FALSE(files.empty()) << "no catalogue found under " << VELMORA_PO_CORPUS;
  std::map<std::string, const TDifference*> differences;
  for (const TDifference& difference : kDifferences) differences[difference.file] = &difference;
  std::size_t differencesSeen = 0;

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::optional<std::string> text = ReadFile(file);
    ASSERT_TRUE(text);
    // Each file starts without the previous file's .mo.
    fs::remove(moPath);
    const bool msgfmtAccepts = MsgfmtAccepts(msgfmt, file, moPath);
    const Platform::TPoResult result = Platform::ParsePo(*text);

    const auto difference = differences.find(file.filename().string());
    // For a listed difference only the two verdicts are checked; no pairs are compared.
    if (difference != differences.end()) {
      ++differencesSeen;
      SCOPED_TRACE(difference->second->reason);
      EXPECT_EQ(result.ok, difference->second->readerAccepts) << result.error;
      EXPECT_NE(msgfmtAccepts, difference->second->readerAccepts)
          << "no longer a difference: remove it from the list";
      continue;
    }
    EXPECT_EQ(result.ok, msgfmtAccepts) << "reader: " << (result.ok ? "accepted" : result.error);
    // Once the verdicts disagree, a comparison of the pairs would mean nothing.
    if (result.ok != msgfmtAccepts) continue;
    // Both reject the file: the reader must still give an error and hand back no entries.
    if (!result.ok) {
      EXPECT_TRUE(result.catalogue.entries.empty());
      EXPECT_FALSE(result.error.empty());
      continue;
    }
    const std::optional<std::string> mo = ReadFile(moPath);
    ASSERT_TRUE(mo);
    const std::optional<TPairs> compiled = ReadMo(*mo);
    ASSERT_TRUE(compiled) << "unreadable .mo";
    // The header counts as an ordinary pair, so it must match msgfmt's byte for byte once
    // POT-Creation-Date is left out.
    const TPairs read = ReaderPairs(result.catalogue);
    EXPECT_EQ(read, *compiled) << "reader:\n"
                               << Describe(read) << "msgfmt:\n"
                               << Describe(*compiled);
  }
  // A listed name found in both directories is counted twice, which also fails this check.
  EXPECT_EQ(differencesSeen, std::size(kDifferences)) << "a listed difference has no file";

  fs::remove_all(tmp);
  g_free(tmp);
}

}  // namespace
