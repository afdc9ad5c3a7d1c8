// SPDX-License-Identifier: MIT
// Reader of gettext PO catalogues: the entry grammar and the header's charset, nothing more.
// A file is refused only when it cannot be read or parsed; flaws that "msgfmt -c" reports in
// parts of a catalogue we never use (header fields, plural formulas, duplicates) are no concern.
#include "texts/po_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

#include "platform/glib_ptr.h"

namespace PoReader {
namespace {

// Thrown inside the reader only, always caught by ParsePo.
struct TPoError {
  std::size_t line;  // 0 when the error belongs to no line
  std::string message;
};

[[noreturn]] void Fail(std::size_t line, std::string message) {
  throw TPoError{line, std::move(message)};
}

// Thrown when the header names a charset the text was not read in: it is read again in that one.
struct TCharsetFound {
  std::string charset;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Which bytes of the text may carry the grammar's meaning ('"', '\', '#', newline...): in a
// charset such as Shift_JIS the second byte of a character can be '\' or '"'. Every byte of a
// character of more than one byte is replaced by 0x80, which means nothing to the grammar; iconv
// tells where characters end, so no charset is known here by name.
std::string Structure(std::string_view text, const std::string& charset) {
  GIConv converter = g_iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<GIConv>(-1)) Fail(0, "unknown charset " + charset);
  std::string structure(text);
  for (std::size_t at = 0; at < text.size();) {
    // The shortest run of bytes that converts whole is one character (with a stateful charset,
    // a shift sequence and the character after it).
    std::size_t length = 1;
    for (; length <= 16 && at + length <= text.size(); ++length) {
      gchar* in = const_cast<gchar*>(text.data() + at);
      gsize inLeft = length;
      gchar out[64];
      gchar* outAt = out;
      gsize outLeft = sizeof out;
      if (g_iconv(converter, &in, &inLeft, &outAt, &outLeft) != static_cast<gsize>(-1)) break;
      if (errno != EINVAL) {
        length = 1;  // not a character of the charset: strings holding it fail to convert later
        break;
      }
      if (inLeft < length) {
        // Incomplete, but the bytes before the end converted: whole characters that needed a
        // look at the byte after them. Taken as the run; probing on to 16 bytes would cost
        // 136 byte conversions per byte of a file made of such bytes (ESCs in ISO-2022-JP).
        length -= inLeft;
        break;
      }
    }
    if (length > 16 || at + length > text.size()) length = 1;
    if (length > 1) structure.replace(at, length, length, '\x80');
    at += length;
  }
  g_iconv_close(converter);
  return structure;
}

enum class TKind { kComment, kString, kMsgctxt, kMsgid, kMsgidPlural, kMsgstr, kIndex, kEnd };

struct TToken {
  TKind kind = TKind::kEnd;
  bool obsolete = false;  // on a "#~" line
  std::size_t line = 1;
  std::string value;      // kString: its bytes, escapes read
  std::size_t begin = 0;  // kComment: its text after '#', as offsets into the file
  std::size_t end = 0;
  std::size_t index = 0;  // kIndex: the number between brackets
};

// Splits the text into tokens. `structure` is the text as the grammar sees it (see Structure);
// string and comment bytes are taken from `text`.
class TLexer {
 public:
  TLexer(std::string_view text, std::string_view structure) : text_(text), structure_(structure) {}

  TToken Next() {
    while (pos_ < structure_.size()) {
      const char c = structure_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
        obsolete_ = false;
      } else if (IsBlank(c)) {
        ++pos_;
      } else if (c == '#' && pos_ + 1 < structure_.size() && structure_[pos_ + 1] == '~') {
        // "#~" makes the rest of the line an obsolete entry's; "#~|" is a comment.
        pos_ += 2;
        obsolete_ = true;
        if (pos_ < structure_.size() && structure_[pos_] == '|') return Comment();
      } else if (c == '#') {
        ++pos_;
        return Comment();
      } else if (c == '"') {
        ++pos_;
        TToken token = Make(TKind::kString);
        token.value = String();
        return token;
      } else if (IsLetter(c)) {
        return Keyword();
      } else if (c == '[') {
        return Index();
      } else {
        Fail(line_, "unexpected character");
      }
    }
    return Make(TKind::kEnd);
  }

 private:
  TToken Make(TKind kind) const {
    TToken token;
    token.kind = kind;
    token.obsolete = obsolete_;
    token.line = line_;
    return token;
  }

  TToken Comment() {
    TToken token = Make(TKind::kComment);
    token.begin = pos_;
    pos_ = token.end = std::min(structure_.find('\n', pos_), structure_.size());
    return token;
  }

  TToken Keyword() {
    const std::size_t start = pos_;
    while (pos_ < structure_.size() && (IsLetter(structure_[pos_]) || IsDigit(structure_[pos_])))
      ++pos_;
    const std::string_view word = structure_.substr(start, pos_ - start);
    if (word == "msgctxt") return Make(TKind::kMsgctxt);
    if (word == "msgid") return Make(TKind::kMsgid);
    if (word == "msgid_plural") return Make(TKind::kMsgidPlural);
    if (word == "msgstr") return Make(TKind::kMsgstr);
    Fail(line_, "unknown keyword");
  }

  // "[n]", blanks allowed inside. The number is capped: an index that large is wrong anyway.
  TToken Index() {
    TToken token = Make(TKind::kIndex);
    ++pos_;
    while (pos_ < structure_.size() && IsBlank(structure_[pos_])) ++pos_;
    if (pos_ >= structure_.size() || !IsDigit(structure_[pos_])) Fail(line_, "syntax error");
    for (; pos_ < structure_.size() && IsDigit(structure_[pos_]); ++pos_) {
      token.index = std::min<std::size_t>(token.index * 10 + (structure_[pos_] - '0'), 1'000'000);
    }
    while (pos_ < structure_.size() && IsBlank(structure_[pos_])) ++pos_;
    if (pos_ >= structure_.size() || structure_[pos_] != ']') Fail(line_, "syntax error");
    ++pos_;
    return token;
  }

  // The string's bytes, from after its opening quote to its closing quote.
  std::string String() {
    std::string value;
    while (true) {
      if (pos_ >= structure_.size()) Fail(line_, "end of file within string");
      const char c = structure_[pos_];
      if (c == '"') break;
      if (c == '\n') Fail(line_, "end of line within string");
      if (c == '\\') {
        ++pos_;
        value.push_back(Escape());
      } else {
        value.push_back(text_[pos_++]);
      }
    }
    ++pos_;
    return value;
  }

  // After a backslash: the C escapes PO strings allow. Octal takes up to three digits and
  // hexadecimal any number, both keeping the low eight bits, as gettext does.
  char Escape() {
    if (pos_ >= structure_.size()) Fail(line_, "end of file within string");
    const char c = structure_[pos_++];
    // Pairs: the character after the backslash, and the byte it stands for.
    static constexpr std::string_view kNamed = "n\nt\tb\br\rf\fv\va\a\\\\\"\"";
    for (std::size_t i = 0; i < kNamed.size(); i += 2) {
      if (c == kNamed[i]) return kNamed[i + 1];
    }
    unsigned value = 0;
    if (c >= '0' && c <= '7') {
      value = static_cast<unsigned>(c - '0');
      for (int digits = 1; digits < 3 && pos_ < structure_.size() && structure_[pos_] >= '0' &&
                           structure_[pos_] <= '7';
           ++digits) {
        value = value * 8 + static_cast<unsigned>(structure_[pos_++] - '0');
      }
      return static_cast<char>(value & 0xFFu);
    }
    if (c == 'x' && pos_ < structure_.size() && g_ascii_isxdigit(structure_[pos_])) {
      while (pos_ < structure_.size() && g_ascii_isxdigit(structure_[pos_])) {
        value =
            (value << 4 | static_cast<unsigned>(g_ascii_xdigit_value(structure_[pos_++]))) & 0xFFu;
      }
      return static_cast<char>(value);
    }
    Fail(line_, "invalid escape sequence");
  }

  std::string_view text_;
  std::string_view structure_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool obsolete_ = false;
};

// The header's charset; empty when it means UTF-8 (no charset, or the template's "CHARSET").
std::string HeaderCharset(const std::string& header) {
  const std::size_t at = header.find("charset=");
  if (at == std::string::npos) return {};
  const std::size_t begin = at + 8;
  const std::size_t end = std::min(header.find_first_of(" \t\r\n", begin), header.size());
  std::string charset = header.substr(begin, end - begin);
  for (const char* utf8 : {"UTF-8", "UTF8", "CHARSET"}) {
    if (g_ascii_strcasecmp(charset.c_str(), utf8) == 0) return {};
  }
  return charset;
}

// Entry grammar: [msgctxt strings] msgid strings, then either msgstr strings, or msgid_plural
// strings and msgstr[0] strings, msgstr[1] strings... Every keyword and string of an entry is
// on "#~" lines, or none is. Comments come only between entries.
class TParser {
 public:
  // `charset` is the one the text is read in; nullopt while it is not known (read as UTF-8).
  TParser(std::string_view text, std::optional<std::string> charset)
      : text_(text),
        structure_(charset ? Structure(text, *charset) : std::string(text)),
        lexer_(text_, structure_),
        charset_(std::move(charset)) {}

  TPoCatalogue Read() {
    Advance();
    bool anyEntry = false;
    std::vector<TRead> entries;
    std::optional<std::size_t> header;  // its place in `entries`
    TRead read;
    while (token_.kind != TKind::kEnd) {
      if (token_.kind == TKind::kComment) {
        if (!token_.obsolete) Annotate(read.entry);
        Advance();
        continue;
      }
      const bool obsolete = token_.obsolete;
      read.line = ReadEntry(read.entry);
      anyEntry = true;
      if (!obsolete && !header && !read.entry.context && read.entry.msgid.empty()) {
        // The header: the first active entry with an empty msgid and no context.
        header = entries.size();
        const std::string charset = HeaderCharset(read.entry.msgstr);
        if (!charset_ && !charset.empty()) throw TCharsetFound{charset};
      }
      if (!obsolete) entries.push_back(std::move(read));
      read = TRead();
    }
    // An empty or comment-only file is a damaged or a wrong one, not a catalogue.
    if (!anyEntry) Fail(0, "no entry");

    // Texts are decoded once the whole file is read: the header may come late.
    TPoCatalogue catalogue;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      TRead& r = entries[i];
      TPoEntry& entry = r.entry;
      if (header == i) {
        Decode(entry.msgstr, r.line);
        catalogue.header = std::move(entry.msgstr);
        continue;
      }
      if (entry.context) Decode(*entry.context, r.line);
      Decode(entry.msgid, r.line);
      if (entry.msgidPlural) Decode(*entry.msgidPlural, r.line);
      Decode(entry.msgstr, r.line);
      for (std::string& form : entry.pluralForms) Decode(form, r.line);
      for (std::string& reference : entry.references) Decode(reference, r.line);
      catalogue.entries.push_back(std::move(entry));
    }
    return catalogue;
  }

 private:
  struct TRead {
    TPoEntry entry;
    std::size_t line = 0;  // of its msgid
  };

  void Advance() { token_ = lexer_.Next(); }

  [[noreturn]] void SyntaxError() const { Fail(token_.line, "syntax error"); }

  // Takes the current token when it is of this kind.
  bool Take(TKind kind, bool obsolete) {
    if (token_.kind != kind) return false;
    if (token_.obsolete != obsolete) Fail(token_.line, "inconsistent use of #~");
    Advance();
    return true;
  }

  // One or more adjacent strings, joined.
  std::string Strings(bool obsolete) {
    if (token_.kind != TKind::kString) SyntaxError();
    std::string value;
    while (token_.kind == TKind::kString) {
      value += token_.value;
      Take(TKind::kString, obsolete);
    }
    return value;
  }

  // Reads one entry into `entry`; returns the line of its msgid.
  std::size_t ReadEntry(TPoEntry& entry) {
    const bool obsolete = token_.obsolete;
    if (Take(TKind::kMsgctxt, obsolete)) entry.context = Strings(obsolete);
    const std::size_t line = token_.line;
    if (!Take(TKind::kMsgid, obsolete)) SyntaxError();
    entry.msgid = Strings(obsolete);
    if (Take(TKind::kMsgidPlural, obsolete)) {
      entry.msgidPlural = Strings(obsolete);
      while (Take(TKind::kMsgstr, obsolete)) {
        if (token_.kind != TKind::kIndex) SyntaxError();
        if (token_.index != entry.pluralForms.size()) {
          Fail(token_.line, "plural form has wrong index");
        }
        Advance();
        entry.pluralForms.push_back(Strings(obsolete));
      }
      if (entry.pluralForms.empty()) Fail(line, "missing msgstr[] section");
      entry.msgstr = entry.pluralForms.front();
    } else {
      if (!Take(TKind::kMsgstr, obsolete)) Fail(line, "missing msgstr section");
      entry.msgstr = Strings(obsolete);
    }
    return line;
  }

  // A comment before an entry: "#:" gives a reference (the rest of the line, trimmed), "#," the
  // flags, of which only "fuzzy" is kept. Trimming and splitting look at the grammar's view.
  void Annotate(TPoEntry& entry) const {
    std::size_t begin = token_.begin + 1;
    std::size_t end = token_.end;
    if (token_.begin >= end) return;
    const char kind = structure_[token_.begin];
    if (kind == ':') {
      while (begin < end && IsBlank(structure_[begin])) ++begin;
      while (end > begin && IsBlank(structure_[end - 1])) --end;
      if (end > begin) entry.references.emplace_back(text_.substr(begin, end - begin));
    } else if (kind == ',') {
      const Platform::TGlibStrv flags(
          g_strsplit_set(structure_.substr(begin, end - begin).c_str(), ", \t\r", -1));
      for (gchar** flag = flags.get(); *flag; ++flag)
        entry.fuzzy = entry.fuzzy || !strcmp(*flag, "fuzzy");
    }
  }

  // Every text handed back is UTF-8 without NUL: converted from the charset, or checked.
  void Decode(std::string& text, std::size_t line) const {
    if (!text.empty() && charset_ && !charset_->empty()) {
      gsize written = 0;
      const Platform::TGlibString converted(g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                                            charset_->c_str(), nullptr, &written, nullptr));
      if (!converted) Fail(line, "text not valid in the declared charset " + *charset_);
      text.assign(converted.get(), written);
    }
    // Given a length, g_utf8_validate refuses NUL as well.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      Fail(line, "invalid UTF-8 or NUL");
    }
  }

  std::string_view text_;
  std::string structure_;
  TLexer lexer_;
  std::optional<std::string> charset_;
  TToken token_;
};

TPoCatalogue Read(std::string_view text) {
  try {
    return TParser(text, std::nullopt).Read();
  } catch (const TCharsetFound& found) {
    return TParser(text, found.charset).Read();
  }
}

TPoResult Refused(std::string error) {
  TPoResult result;
  result.error = std::move(error);
  return result;
}

// Reads at most kMaxPoFileBytes of a regular file; the error text on failure.
std::optional<std::string> Slurp(const std::string& path, std::string& error) {
  // O_NONBLOCK, kept while reading: opening a FIFO would otherwise wait for a writer, and a
  // kernel file that waits for data (/proc/kmsg, which root can open) would hold start-up for
  // ever. A file on disk reads the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > kMaxPoFileBytes) {
    error = "larger than 1 MiB";
    return std::nullopt;
  }
  // The file may grow after fstat: read until its end, and notice when it passes the limit.
  std::string content;
  char buffer[65536];
  while (content.size() <= kMaxPoFileBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::strerror(errno);
      return std::nullopt;
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
  }
  error = "larger than 1 MiB";
  return std::nullopt;
}

// The path as one printable line: control characters escaped, UTF-8 kept.
std::string PrintablePath(const std::string& path) {
  std::string exceptions;
  for (int c = 0x80; c <= 0xFF; ++c) exceptions.push_back(static_cast<char>(c));
  return Platform::TakeString(g_strescape(path.c_str(), exceptions.c_str()));
}

}  // namespace

TPoResult ParsePo(std::string_view text) {
  try {
    TPoResult result;
    result.catalogue = Read(text);
    result.ok = true;
    return result;
  } catch (const TPoError& error) {
    return Refused(error.line ? "line " + std::to_string(error.line) + ": " + error.message
                              : error.message);
  } catch (const std::exception&) {
    return Refused("out of memory");
  }
}

TPoResult ReadPoFile(const std::string& path) {
  TPoResult result;
  try {
    std::string error;
    const std::optional<std::string> content = Slurp(path, error);
    result = content ? ParsePo(*content) : Refused(error);
  } catch (const std::exception&) {
    result = Refused("out of memory");
  }
  if (!result.ok) {
    g_debug("catalogue %s not used: %s", PrintablePath(path).c_str(), result.error.c_str());
  }
  return result;
}

}  // namespace PoReader
