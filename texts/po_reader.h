// SPDX-License-Identifier: MIT
// Reader of gettext PO catalogues: a file is taken whole, or refused whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PoReader {

// One active (not obsolete) entry of a catalogue. Every text is valid UTF-8 without NUL.
struct TPoEntry {
  std::optional<std::string> context;  // msgctxt; absent when the entry has none
  std::string msgid;
  std::optional<std::string> msgidPlural;  // present for a plural entry
  std::string msgstr;                      // msgstr, or msgstr[0] of a plural entry
  std::vector<std::string> pluralForms;    // msgstr[0..n-1] of a plural entry, else empty
  std::vector<std::string> references;     // one per "#:" line: its text after "#:", trimmed
};

struct TPoCatalogue {
  std::string header;             // msgstr of the header entry (msgid "", no msgctxt); may be ""
  std::vector<TPoEntry> entries;  // every active entry but the header, in file order
};

struct TPoResult {
  bool ok = false;
  TPoCatalogue catalogue;  // empty unless ok
  std::string error;       // why the text was refused (one line, with its line number)
};

// A catalogue of twenty texts is a few KB; anything larger than this is refused unread.
inline constexpr std::size_t kMaxPoFileBytes = 1024 * 1024;

// Reads a catalogue held in memory: comments, "#:" references, msgctxt, msgid,
// msgid_plural, msgstr and msgstr[n], with the C escapes and continuation strings of the PO
// format, obsolete "#~" entries (read, then dropped), "#|" lines as comments, and CR LF line
// ends. The header (the first entry with an empty msgid and no msgctxt) names the charset every
// text is decoded from, by iconv; no header, no charset or the template's "CHARSET" mean UTF-8.
// The result is !ok, with no entry, only when the text cannot be parsed: a syntax
// error, an unterminated string, an unknown escape, no entry at all, a charset iconv does not
// know, or a text handed back that is not valid in its charset or holds a NUL. Nothing else is
// checked: not the rest of the header, not Plural-Forms, not duplicates. Never throws.
TPoResult ParsePo(std::string_view text);

// Reads the catalogue file at `path`: only a regular file of at most kMaxPoFileBytes, opened
// and read without blocking (a FIFO, a device, a kernel file that waits for data are refused
// at once). A refused file writes exactly one line to the debug
// log (g_debug, log domain "Velmora", shown with G_MESSAGES_DEBUG=all or =Velmora); nothing
// else is ever written. Never throws.
TPoResult ReadPoFile(const std::string& path);

}  // namespace PoReader
