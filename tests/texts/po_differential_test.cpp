// SPDX-License-Identifier: MIT
// The PO reader against GNU gettext, over every catalogue of the corpus and every shipped one:
// whatever "msgfmt -c --use-fuzzy" accepts, the reader reads to the same msgid -> msgstr pairs
// that msgfmt compiles into its .mo file; whatever the reader refuses, msgfmt refuses too. The
// files where the two part are listed below, each with its reason: mostly the reader asks less
// than "msgfmt -c" (flaws where the program never looks), and a few texts that msgfmt passes on
// unchecked cannot be decoded. Each listed file is checked to still be a difference. In the
// corpus, "broken_" in a name says that msgfmt -c refuses the file, not that the reader does.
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

#include "base/glib_ptr.h"
#include "texts/po_reader.h"

namespace {

namespace fs = std::filesystem;

struct TListed {
  const char* file;
  const char* flaw;
  const char* why;  // why the reader's verdict is the right one
};

constexpr char kNoPluralChoice[] =
    "the program never chooses a plural form, so neither Plural-Forms nor the number of forms "
    "is ever used; msgstr[0] is handed back as the entry's msgstr";
constexpr char kNoHeader[] =
    "the header gives only the charset, and without one the texts are read as UTF-8 (and the "
    "file refused if they are not)";
constexpr char kDuplicate[] =
    "every active entry is handed back in file order, and the translation rule takes the first "
    "that matches; obsolete entries are never read";
constexpr char kNotRead[] = "the program never reads this part of a catalogue";

// Files "msgfmt -c" refuses that the reader accepts: each flaw lies where the program does not
// look, so refusing the whole file for it would only throw good translations away.
const TListed kAcceptedThoughMsgfmtRefuses[] = {
    {"broken_no_header.po", "no header entry", kNoHeader},
    {"broken_header_untranslated.po", "an empty header", kNoHeader},
    {"broken_header_obsolete.po", "the header only in an obsolete entry", kNoHeader},
    {"broken_header_with_context.po",
     "an empty msgid with a context, which is an ordinary entry and not a header",
     "no interface text has an empty default, and the entry has no reference"},
    {"broken_nplurals.po", "nplurals not a number", kNoPluralChoice},
    {"broken_nplurals_zero.po", "nplurals=0", kNoPluralChoice},
    {"broken_plural_bad_expression.po", "Plural-Forms not an expression", kNoPluralChoice},
    {"broken_plural_trailing_junk.po", "Plural-Forms with text after the expression",
     kNoPluralChoice},
    {"broken_plural_single_equals.po", "Plural-Forms with '=' for '=='", kNoPluralChoice},
    {"broken_plural_no_expression.po", "Plural-Forms without plural=", kNoPluralChoice},
    {"broken_plural_no_plural_forms.po", "plural entries without Plural-Forms", kNoPluralChoice},
    {"broken_plural_division.po", "a plural formula dividing by zero", kNoPluralChoice},
    {"broken_plural_modulo_zero.po", "a plural formula taking a remainder by zero",
     kNoPluralChoice},
    {"broken_plural_negative.po", "a plural formula giving -1", kNoPluralChoice},
    {"broken_plural_range.po", "a plural formula reaching nplurals", kNoPluralChoice},
    {"broken_plural_late_overflow.po", "a plural formula reaching nplurals at n = 1000",
     kNoPluralChoice},
    {"broken_plural_too_few_forms.po", "fewer msgstr[n] than nplurals", kNoPluralChoice},
    {"broken_plural_too_many_forms.po", "more msgstr[n] than nplurals", kNoPluralChoice},
    {"broken_plural_fuzzy_count.po", "a fuzzy entry with fewer forms than nplurals",
     kNoPluralChoice},
    {"broken_duplicate_msgid.po", "the same msgid twice", kDuplicate},
    {"broken_duplicate_context.po", "the same context and msgid twice", kDuplicate},
    {"broken_duplicate_untranslated.po", "the same untranslated msgid twice", kDuplicate},
    {"broken_duplicate_obsolete.po", "an obsolete entry repeating an active one", kDuplicate},
    {"broken_duplicate_header.po", "two header entries",
     "the first is the header; the second is an ordinary entry with an empty msgid and no "
     "reference, which no interface text matches"},
    {"broken_newline_begin.po", "msgid begins with a newline, msgstr does not",
     "a check meant for C format strings; the program shows each text as written"},
    {"broken_newline_end.po", "msgstr ends with a newline, msgid does not",
     "a check meant for C format strings; the program shows each text as written"},
    {"broken_newline_fuzzy.po", "the same in a fuzzy entry",
     "a check meant for C format strings; the program shows each text as written"},
    {"broken_newline_msgid_plural.po", "msgid_plural ends with a newline, msgid does not",
     "a check meant for C format strings; the program shows each text as written"},
    {"broken_newline_plural.po", "one plural form without the trailing newline of the others",
     "a check meant for C format strings; the program shows each text as written"},
    {"diff_c_format.po", "a c-format msgstr whose directives differ from the msgid's",
     "the program's texts are no format strings"},
    {"broken_eot_raw.po", "an EOT byte in a msgstr",
     "EOT only separates the context in a compiled .mo file; in a text it is one more control "
     "character, like \\a"},
    {"broken_eot_escaped.po", "\\004 in a msgstr",
     "EOT only separates the context in a compiled .mo file; in a text it is one more control "
     "character, like \\a"},
    {"broken_eot_in_context.po", "an EOT byte in a msgctxt",
     "EOT only separates the context in a compiled .mo file; the program never reads contexts"},
    {"diff_iso2022jp.po", "ISO-2022-JP, whose Japanese characters can hold the byte '\"'",
     "not a flaw: msgfmt reads a stateful charset byte by byte and takes that byte for the end "
     "of the string; the reader reads it character by character, as the charset says"},
    {"broken_invalid_utf8_obsolete.po", "invalid UTF-8 in an obsolete entry", kNotRead},
    {"broken_previous_alone.po", "a #| line with no entry after it",
     "#| lines (the previous msgid, for translators' tools) are comments to the program"},
    {"broken_previous_msgstr.po", "a msgstr on a #| line",
     "#| lines (the previous msgid, for translators' tools) are comments to the program"},
    {"broken_previous_text.po", "a #| line that is no msgid",
     "#| lines (the previous msgid, for translators' tools) are comments to the program"},
    {"broken_previous_then_comment.po", "a #| line before a #: line",
     "#| lines (the previous msgid, for translators' tools) are comments to the program"},
};

// Files "msgfmt -c" accepts that the reader refuses: some text in them cannot be decoded into
// the UTF-8 without NUL that GTK is handed, and msgfmt passes the bytes on unchecked.
const TListed kRefusedThoughMsgfmtAccepts[] = {
    {"diff_raw_nul.po", "a NUL byte in a msgstr",
     "msgfmt silently cuts the text there; a text with NUL cannot reach GTK whole"},
    {"diff_escaped_nul.po", "\\0 in a msgstr",
     "msgfmt silently cuts the text there; a text with NUL cannot reach GTK whole"},
    {"diff_escape_invalid_utf8.po", "escapes giving bytes that are not UTF-8",
     "the text is not valid in its declared charset; msgfmt never checks escaped bytes"},
    {"diff_escape_outside_charset.po", "escapes giving bytes outside the declared ASCII",
     "the text is not valid in its declared charset; msgfmt never checks escaped bytes"},
    {"diff_invalid_utf8_before_header.po", "invalid UTF-8 in a msgid before the header",
     "the whole file is in the header's charset; msgfmt checks only strings after the header"},
    {"diff_unknown_charset.po", "a charset iconv does not know",
     "its bytes cannot be decoded; msgfmt warns and copies them, which could be any text"},
};

// Files plain "msgfmt" (without -c) accepts that the reader refuses, "msgfmt -c" refusing them.
const TListed kRefusedThoughPlainMsgfmtAccepts[] = {
    {"broken_empty.po", "an empty file",
     "a file without a single entry is a damaged or a wrong one, not a catalogue"},
    {"broken_comments_only.po", "comments only",
     "a file without a single entry is a damaged or a wrong one, not a catalogue"},
    {"broken_domain.po", "a domain directive",
     "the entries after it belong to another message domain than the program's"},
};

std::optional<std::string> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs msgfmt, with -c when `check`; true when it accepts the file (the .mo is then at moPath).
bool MsgfmtAccepts(const std::string& msgfmt, bool check, const fs::path& file,
                   const fs::path& moPath) {
  std::vector<std::string> args = {msgfmt, "--use-fuzzy", "-o", moPath.string(), file.string()};
  if (check) args.insert(args.begin() + 1, "-c");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  gint status = 0;
  GError* error = nullptr;
  const gboolean ran = g_spawn_sync(
      nullptr, argv.data(), nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
      nullptr, nullptr, nullptr, &status, &error);
  const Base::TGlibError owned(error);
  if (!ran) {
    ADD_FAILURE() << "msgfmt did not run: " << owned->message;
    return false;
  }
  return g_spawn_check_wait_status(status, nullptr);
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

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
  const std::size_t at = header.find("charset=");
  if (at == std::string::npos) return "";
  std::string charset = header.substr(at + 8, header.find_first_of(" \t\r\n", at + 8) - at - 8);
  for (char& c : charset) c = g_ascii_toupper(c);
  return charset == "UTF-8" || charset == "UTF8" || charset == "CHARSET" ? "" : charset;
}

std::string ToUtf8(const std::string& text, const std::string& charset) {
  if (charset.empty() || text.empty()) return text;
  gsize written = 0;
  const Base::TGlibString converted(g_convert(text.data(), static_cast<gssize>(text.size()),
                                              "UTF-8", charset.c_str(), nullptr, &written,
                                              nullptr));
  if (!converted) return "<not convertible from " + charset + ">";
  std::string result(converted.get(), written);
  return result;
}

// Reads a .mo file: magic, revision, count, offsets of the original and translation tables,
// each a list of (length, offset) pairs. Strings are converted from the header's charset.
std::optional<TPairs> ReadMo(const std::string& mo) {
  if (mo.size() < 20) return std::nullopt;
  const auto word = [&](std::size_t at, bool swap) -> std::optional<std::uint32_t> {
    if (at + 4 > mo.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(mo[at + i]));
      value |= byte << (8 * (swap ? 3 - i : i));
    }
    return value;
  };
  const bool swap = *word(0, false) != 0x950412deu;
  if (*word(0, swap) != 0x950412deu) return std::nullopt;
  const auto count = word(8, swap);
  const auto originals = word(12, swap);
  const auto translations = word(16, swap);
  if (!count || !originals || !translations) return std::nullopt;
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
    raw[*original] = Split(*translation, '\0');
  }
  const std::string charset = raw.count("") ? CharsetOf(raw[""].front()) : "";
  TPairs pairs;
  for (const auto& [original, forms] : raw) {
    std::vector<std::string> keyParts;
    for (const std::string& part : Split(original, '\0')) keyParts.push_back(ToUtf8(part, charset));
    std::vector<std::string> converted;
    for (const std::string& form : forms) converted.push_back(ToUtf8(form, charset));
    pairs[Join(keyParts, '\0')] = converted;
  }
  return pairs;
}

// The reader's translated entries and header, keyed as in a .mo file.
TPairs ReaderPairs(const PoReader::TPoCatalogue& catalogue) {
  // msgfmt drops the header's POT-Creation-Date line, so that a .mo does not change with it.
  TPairs pairs;
  if (!catalogue.header.empty()) {
    std::string header;
    for (const std::string& line : Split(catalogue.header, '\n')) {
      if (line.rfind("POT-Creation-Date:", 0) != 0) header += line + '\n';
    }
    header.pop_back();
    pairs[""] = {header};
  }
  for (const PoReader::TPoEntry& entry : catalogue.entries) {
    if (entry.msgstr.empty()) continue;  // untranslated: msgfmt leaves it out
    std::string key = entry.context ? *entry.context + '\x04' : "";
    key += entry.msgid;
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

// The pairs msgfmt wrote to moPath against the reader's.
void ExpectSamePairs(const PoReader::TPoCatalogue& catalogue, const fs::path& moPath) {
  const std::optional<std::string> mo = ReadFile(moPath);
  ASSERT_TRUE(mo);
  const std::optional<TPairs> compiled = ReadMo(*mo);
  ASSERT_TRUE(compiled) << "unreadable .mo";
  const TPairs read = ReaderPairs(catalogue);
  EXPECT_EQ(read, *compiled) << "reader:\n" << Describe(read) << "msgfmt:\n" << Describe(*compiled);
}

std::map<std::string, const TListed*> ByFile(const TListed* begin, const TListed* end) {
  std::map<std::string, const TListed*> byFile;
  for (const TListed* item = begin; item != end; ++item) byFile[item->file] = item;
  return byFile;
}

// Every file "msgfmt -c" accepts, the reader reads to the same pairs; every file the reader
// refuses, "msgfmt -c" refuses too; the exceptions either way are the lists above.
TEST(PoDifferential, ReaderAgreesWithMsgfmt) {
  const std::string msgfmt = Base::TakeString(g_find_program_in_path("msgfmt"));
  if (msgfmt.empty())
    GTEST_SKIP() << "msgfmt not found (Debian package gettext): differential test skipped";

  const fs::path tmp = Base::TakeString(g_dir_make_tmp("velmora-po-XXXXXX", nullptr));
  ASSERT_FALSE(tmp.empty());
  const fs::path moPath = tmp / "out.mo";

  const std::vector<fs::path> files = CatalogueFiles();
  ASSERT_FALSE(files.empty()) << "no catalogue found under " << VELMORA_PO_CORPUS;
  const auto accepted =
      ByFile(std::begin(kAcceptedThoughMsgfmtRefuses), std::end(kAcceptedThoughMsgfmtRefuses));
  const auto refused =
      ByFile(std::begin(kRefusedThoughMsgfmtAccepts), std::end(kRefusedThoughMsgfmtAccepts));
  const auto refusedPlain = ByFile(std::begin(kRefusedThoughPlainMsgfmtAccepts),
                                   std::end(kRefusedThoughPlainMsgfmtAccepts));
  std::size_t listedSeen = 0;

  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const std::string name = file.filename().string();
    const std::optional<std::string> text = ReadFile(file);
    ASSERT_TRUE(text);
    const PoReader::TPoResult result = PoReader::ParsePo(*text);
    if (!result.ok) {
      EXPECT_TRUE(result.catalogue.entries.empty());
      EXPECT_TRUE(result.catalogue.header.empty());
      EXPECT_FALSE(result.error.empty());
    }
    fs::remove(moPath);
    const bool msgfmtAccepts = MsgfmtAccepts(msgfmt, true, file, moPath);

    if (accepted.count(name) || refused.count(name)) {
      ++listedSeen;
      const TListed& listed = accepted.count(name) ? *accepted.at(name) : *refused.at(name);
      SCOPED_TRACE(std::string(listed.flaw) + ": " + listed.why);
      const bool readerShouldAccept = accepted.count(name) > 0;
      EXPECT_EQ(result.ok, readerShouldAccept) << result.error;
      EXPECT_NE(msgfmtAccepts, readerShouldAccept)
          << "msgfmt -c now agrees with the reader: move the file out of the list";
      // Where plain msgfmt reads the file too, it must read the same pairs.
      fs::remove(moPath);
      if (result.ok && MsgfmtAccepts(msgfmt, false, file, moPath)) {
        ExpectSamePairs(result.catalogue, moPath);
      }
      continue;
    }
    if (msgfmtAccepts) {
      EXPECT_TRUE(result.ok) << "refused a file msgfmt -c accepts: " << result.error;
      if (result.ok) ExpectSamePairs(result.catalogue, moPath);
      continue;
    }
    EXPECT_FALSE(result.ok) << "accepted a file msgfmt -c refuses: list it, with why that is "
                               "harmless, or refuse it";
    if (result.ok) continue;
    fs::remove(moPath);
    const bool plainAccepts = MsgfmtAccepts(msgfmt, false, file, moPath);
    if (refusedPlain.count(name)) {
      ++listedSeen;
      const TListed& listed = *refusedPlain.at(name);
      SCOPED_TRACE(std::string(listed.flaw) + ": " + listed.why);
      EXPECT_TRUE(plainAccepts) << "plain msgfmt now refuses it too: take it out of the list";
    } else {
      EXPECT_FALSE(plainAccepts) << "refused a file plain msgfmt reads (" << result.error
                                 << "): list it with the reason";
    }
  }
  EXPECT_EQ(listedSeen, std::size(kAcceptedThoughMsgfmtRefuses) +
                            std::size(kRefusedThoughMsgfmtAccepts) +
                            std::size(kRefusedThoughPlainMsgfmtAccepts))
      << "a listed file is missing from the corpus";

  fs::remove_all(tmp);
}

}  // namespace
