// SPDX-License-Identifier: MIT
// Strict reader of gettext PO catalogues: a file is taken whole, or refused whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// One active (not obsolete) entry of a catalogue. Every text is valid UTF-8 without NUL.
struct TPoEntry {
  std::optional<std::string> context;  // msgctxt; absent when the entry has none
  std::string msgid;
  std::optional<std::string> msgidPlural;  // present for a plural entry
  std::string msgstr;                      // msgstr, or msgstr[0] of a plural entry
  std::vector<std::string> pluralForms;    // msgstr[0..n-1] of a plural entry, else empty
  std::vector<std::string> references;     // one per "#:" line: its text after "#:", trimmed
  bool fuzzy = false;                      // "#, fuzzy"
};

struct TPoCatalogue {
  std::string header;             // msgstr of the header entry (msgid "", no msgctxt)
  std::vector<TPoEntry> entries;  // every active entry but the header, in file order
};

struct TPoResult {
  bool ok = false;
  TPoCatalogue catalogue;  // empty unless ok
  std::string error;       // why the text was refused (one line, with its line number)
};

// A catalogue of twenty texts is a few KB; anything larger than this is refused unread.
inline constexpr std::size_t kMaxPoFileBytes = 1024 * 1024;

// Reads a catalogue held in memory. Accepts what "msgfmt -c --use-fuzzy" accepts, apart from
// the deliberate differences below; on any error the result is !ok and holds no entry.
//   - The header entry is required, as msgfmt -c requires it. Its charset (missing, empty and
//     "CHARSET" mean UTF-8) decides the reading: another charset is converted to UTF-8 with
//     g_convert, and a text that does not convert is refused. So is a double-byte charset whose
//     second bytes can look like '"' or '\' (BIG5, GBK, GB18030, SHIFT_JIS, JOHAB, ISO-2022-*),
//     and a charset that iconv does not know.
//   - Invalid UTF-8 (or bytes outside the declared charset) anywhere, comments included, and
//     any NUL byte, raw or escaped, make the text refused (msgfmt checks only strings, and
//     silently cuts a string at NUL).
//   - Format strings ("#, c-format" and the like) are not checked against each other.
//   - A Plural-Forms expression nested deeper than 100 levels or with more than 1000 operands
//     and operators is refused.
// Never throws.
TPoResult ParsePo(std::string_view text);

// Reads the catalogue file at `path`: only a regular file of at most kMaxPoFileBytes, opened
// without blocking on a FIFO or device. A refused file writes exactly one line to the debug
// log (g_debug, log domain "Velmora", shown with G_MESSAGES_DEBUG=all or =Velmora); nothing
// else is ever written. Never throws.
TPoResult ReadPoFile(const std::string& path);

}  // namespace Platform
