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

#include "base/glib_ptr.h"

namespace PoReader {
namespace {

// Why a text is refused. The first fault found is the one reported, and reading stops there.
struct TFault {
  std::size_t line = 0;  // 0 when the fault belongs to no line
  std::string message;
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
// tells where characters end, so no charset is known here by name. Empty when iconv does not
// know the charset.
std::optional<std::string> Structure(std::string_view text, const std::string& charset) {
  GIConv converter = g_iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<GIConv>(-1)) return std::nullopt;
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
// string and comment bytes are taken from `text`. It also keeps the first fault, its own or the
// parser's: after it every token is kEnd (the one being read when it was found may be partial,
// and the parser looks at Fault() before it uses what it read).
class TLexer {
 public:
  TLexer(std::string_view text, std::string_view structure) : text_(text), structure_(structure) {}

  void Fail(std::size_t line, std::string message) {
    if (!fault_) fault_ = TFault{line, std::move(message)};
    pos_ = structure_.size();
  }
  const std::optional<TFault>& Fault() const { return fault_; }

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
    return Make(TKind::kEnd);
  }

  // "[n]", blanks allowed inside. The number is capped: an index that large is wrong anyway.
  TToken Index() {
    TToken token = Make(TKind::kIndex);
    ++pos_;
    while (pos_ < structure_.size() && IsBlank(structure_[pos_])) ++pos_;
    if (pos_ >= structure_.size() || !IsDigit(structure_[pos_])) {
      Fail(line_, "syntax error");
      return token;
    }
    for (; pos_ < structure_.size() && IsDigit(structure_[pos_]); ++pos_) {
      token.index = std::min<std::size_t>(token.index * 10 + (structure_[pos_] - '0'), 1'000'000);
    }
    while (pos_ < structure_.size() && IsBlank(structure_[pos_])) ++pos_;
    if (pos_ >= structure_.size() || structure_[pos_] != ']') {
      Fail(line_, "syntax error");
      return token;
    }
    ++pos_;
    return token;
  }

  // The string's bytes, from after its opening quote to its closing quote.
  std::string String() {
    std::string value;
    while (pos_ < structure_.size() && structure_[pos_] != '"') {
      const char c = structure_[pos_];
      if (c == '\n') {
        Fail(line_, "end of line within string");
      } else if (c == '\\') {
        ++pos_;
        value.push_back(Escape());
      } else {
        value.push_back(text_[pos_++]);
      }
    }
    if (pos_ >= structure_.size()) {
      Fail(line_, "end of file within string");
      return value;
    }
    ++pos_;
    return value;
  }

  // After a backslash: the C escapes PO strings allow. Octal takes up to three digits and
  // hexadecimal any number, both keeping the low eight bits, as gettext does.
  char Escape() {
    if (pos_ >= structure_.size()) return '\0';  // String reports the end of the file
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
    return '\0';
  }

  std::string_view text_;
  std::string_view structure_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  bool obsolete_ = false;
  std::optional<TFault> fault_;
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
// on "#~" lines, or none is. Comments come only between entries. A fault stops the reading:
// the lexer keeps it and hands out no further token.
class TParser {
 public:
  // `charset` is the one the text is read in; nullopt while it is not known (read as UTF-8).
  TParser(std::string_view text, std::optional<std::string> charset)
      : text_(text),
        structure_(charset ? Structure(text, *charset) : std::string(text)),
        lexer_(text_, structure_ ? *structure_ : std::string_view()),
        charset_(std::move(charset)) {
    if (!structure_) lexer_.Fail(0, "unknown charset " + *charset_);
  }

  // The catalogue, or nullopt: refused (Fault() says why), or the header names a charset other
  // than UTF-8 that the text was not read in (HeaderCharsetFound() names it: read it again in
  // that).
  std::optional<TPoCatalogue> Read() {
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
      if (Failed()) return std::nullopt;
      anyEntry = true;
      if (!obsolete && !header && !read.entry.context && read.entry.msgid.empty()) {
        // The header: the first active entry with an empty msgid and no context.
        header = entries.size();
        headerCharset_ = HeaderCharset(read.entry.msgstr);
        if (!charset_ && !headerCharset_.empty()) return std::nullopt;
      }
      if (!obsolete) entries.push_back(std::move(read));
      read = TRead();
    }
    if (Failed()) return std::nullopt;
    // An empty or comment-only file is a damaged or a wrong one, not a catalogue.
    if (!anyEntry) {
      lexer_.Fail(0, "no entry");
      return std::nullopt;
    }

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
    if (Failed()) return std::nullopt;
    return catalogue;
  }

  const std::optional<TFault>& Fault() const { return lexer_.Fault(); }
  // The charset the header names; empty for UTF-8 or none.
  const std::string& HeaderCharsetFound() const { return headerCharset_; }

 private:
  struct TRead {
    TPoEntry entry;
    std::size_t line = 0;  // of its msgid
  };

  void Advance() { token_ = lexer_.Next(); }
  bool Failed() const { return lexer_.Fault().has_value(); }
  void SyntaxError() { lexer_.Fail(token_.line, "syntax error"); }

  // Takes the current token when it is of this kind (and on "#~" lines as the entry is).
  bool Take(TKind kind, bool obsolete) {
    if (token_.kind != kind) return false;
    if (token_.obsolete != obsolete) {
      lexer_.Fail(token_.line, "inconsistent use of #~");
      return false;
    }
    Advance();
    return true;
  }

  // One or more adjacent strings, joined.
  std::string Strings(bool obsolete) {
    if (token_.kind != TKind::kString) SyntaxError();
    std::string value;
    while (token_.kind == TKind::kString) {
      value += token_.value;
      if (!Take(TKind::kString, obsolete)) break;
    }
    return value;
  }

  // Reads one entry into `entry`; returns the line of its msgid. Stops at the first fault.
  std::size_t ReadEntry(TPoEntry& entry) {
    const bool obsolete = token_.obsolete;
    if (Take(TKind::kMsgctxt, obsolete)) entry.context = Strings(obsolete);
    const std::size_t line = token_.line;
    if (!Take(TKind::kMsgid, obsolete)) SyntaxError();
    if (Failed()) return line;
    entry.msgid = Strings(obsolete);
    if (Take(TKind::kMsgidPlural, obsolete)) {
      entry.msgidPlural = Strings(obsolete);
      while (!Failed() && Take(TKind::kMsgstr, obsolete)) {
        if (token_.kind != TKind::kIndex) {
          SyntaxError();
        } else if (token_.index != entry.pluralForms.size()) {
          lexer_.Fail(token_.line, "plural form has wrong index");
        } else {
          Advance();
          entry.pluralForms.push_back(Strings(obsolete));
        }
      }
      if (entry.pluralForms.empty()) lexer_.Fail(line, "missing msgstr[] section");
      if (Failed()) return line;
      entry.msgstr = entry.pluralForms.front();
    } else {
      if (!Take(TKind::kMsgstr, obsolete)) lexer_.Fail(line, "missing msgstr section");
      if (Failed()) return line;
      entry.msgstr = Strings(obsolete);
    }
    return line;
  }

  // A comment before an entry: "#:" gives a reference, the rest of the line trimmed (trimming
  // looks at the grammar's view). Every other comment, flags included, means nothing here.
  void Annotate(TPoEntry& entry) const {
    std::size_t begin = token_.begin + 1;
    std::size_t end = token_.end;
    if (token_.begin >= end || (*structure_)[token_.begin] != ':') return;
    while (begin < end && IsBlank((*structure_)[begin])) ++begin;
    while (end > begin && IsBlank((*structure_)[end - 1])) --end;
    if (end > begin) entry.references.emplace_back(text_.substr(begin, end - begin));
  }

  // Every text handed back is UTF-8 without NUL: converted from the charset, or checked. After
  // a fault, nothing more is done.
  void Decode(std::string& text, std::size_t line) {
    if (Failed()) return;
    if (!text.empty() && charset_) {
      gsize written = 0;
      const Base::TGlibString converted(g_convert(text.data(), static_cast<gssize>(text.size()),
                                                  "UTF-8", charset_->c_str(), nullptr, &written,
                                                  nullptr));
      if (!converted)
        return lexer_.Fail(line, "text not valid in the declared charset " + *charset_);
      text.assign(converted.get(), written);
    }
    // Given a length, g_utf8_validate refuses NUL as well.
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
      lexer_.Fail(line, "invalid UTF-8 or NUL");
    }
  }

  std::string_view text_;
  std::optional<std::string> structure_;  // nullopt: iconv does not know the charset
  TLexer lexer_;
  std::optional<std::string> charset_;
  std::string headerCharset_;
  TToken token_;
};

TPoResult Refused(std::string error) {
  TPoResult result;
  result.error = std::move(error);
  return result;
}

TPoResult Refused(const TFault& fault) {
  return Refused(fault.line ? "line " + std::to_string(fault.line) + ": " + fault.message
                            : fault.message);
}

// Read as UTF-8 first; a header that names another charset has the text read again in it.
TPoResult Read(std::string_view text) {
  TParser utf8(text, std::nullopt);
  std::optional<TPoCatalogue> catalogue = utf8.Read();
  if (!catalogue && !utf8.Fault()) {
    TParser declared(text, utf8.HeaderCharsetFound());
    catalogue = declared.Read();
    if (!catalogue) return Refused(*declared.Fault());
  } else if (!catalogue) {
    return Refused(*utf8.Fault());
  }
  TPoResult result;
  result.ok = true;
  result.catalogue = std::move(*catalogue);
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
  return Base::TakeString(g_strescape(path.c_str(), exceptions.c_str()));
}

}  // namespace

TPoResult ParsePo(std::string_view text) {
  try {
    return Read(text);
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
