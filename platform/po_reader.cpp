// SPDX-License-Identifier: MIT
// Strict reader of gettext PO catalogues: a file is taken whole, or refused whole.
//
// Reading follows GNU gettext's own rules for what a valid catalogue is (as "msgfmt -c" checks
// them): tokens, entry grammar, escapes, "#~" consistency, duplicates, the header, newline
// agreement and the Plural-Forms header. tests/platform/po_differential_test.cpp holds the
// deliberate differences, each with its reason.
#include "platform/po_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <set>
#include <tuple>
#include <utility>

#include <glib.h>

namespace Platform {
namespace {

// ---------------------------------------------------------------------------------------------
// Errors: thrown inside the reader only, always caught by ParsePo.

struct TPoError {
  // Zero makes ParsePo print the message bare; any other value is prefixed as "line N: ".
  std::size_t line;  // 0 when the error belongs to no line
  std::string message;
};

// The throw unwinds the whole read at once, so no catalogue is ever half-built.
// TPluralExpression::Parse catches it to turn a bad expression into nullopt; every other throw
// reaches ParsePo.
[[noreturn]] void Fail(std::size_t line, std::string message) {
  throw TPoError{line, std::move(message)};
}

// ---------------------------------------------------------------------------------------------
// Tokens.

enum class TTokenKind {
  kComment,
  kString,
  kMsgctxt,
  kMsgid,
  kMsgidPlural,
  kMsgstr,
  kLeftBracket,
  kRightBracket,
  kNumber,
  kEnd
};

// Each token carries the "#~" and "#|" state of its line as it was when the token was made, so the
// parser can check that all of an entry's keywords and strings share it.
struct TToken {
  TTokenKind kind;
  bool obsolete;     // on a "#~" line
  bool previous;     // on a "#|" line: the previous msgid of an entry
  std::size_t line;  // 1-based
  std::string text;  // comment (after '#'), string value (escapes read) or digits
};

// Newline is not blank: Tokens counts lines on it and clears the "#~" and "#|" state there.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsOctal(char c) {
  return c >= '0' && c <= '7';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Letters, '_' and '$' begin a word, and ReadKeyword then also takes digits, so "msgid_plural" is
// read as one word.
bool IsKeywordStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}
bool IsKeywordChar(char c) {
  return IsKeywordStart(c) || IsDigit(c);
}
// Only called on characters IsHex accepted, so anything that is neither a digit nor 'a'..'f' is
// taken as 'A'..'F'.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Splits the text into tokens. "#~" marks the rest of its line obsolete, "#|" previous; any
// other '#' starts a comment running to the end of the line.
class TLexer {
 public:
  explicit TLexer(std::string_view text) : text_(text) {}

  // Makes all the tokens in one pass and always ends with one kEnd token carrying the last line
  // number, so the parser can read Current() without checking bounds.
  std::vector<TToken> Tokens() {
    std::vector<TToken> tokens;
    while (true) {
      if (pos_ >= text_.size()) {
        tokens.push_back({TTokenKind::kEnd, false, false, line_, {}});
        return tokens;
      }
      const char c = text_[pos_];
      // A newline ends the reach of "#~" and "#|": the next line starts active and current again.
      if (c == '\n') {
        ++line_;
        ++pos_;
        obsolete_ = previous_ = false;
      } else if (IsBlank(c)) {
        ++pos_;
      } else if (c == '#') {
        ReadHash(tokens);
      } else if (c == '"') {
        ++pos_;
        // The opening quote is skipped here; ReadString consumes everything through the closing
        // one.
        tokens.push_back(Make(TTokenKind::kString, ReadString()));
      } else if (IsKeywordStart(c)) {
        tokens.push_back(ReadKeyword());
      } else if (IsDigit(c)) {
        // Digits are kept as text and compared as text in ReadFormIndex, so an overlong index is
        // never converted to a number.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        tokens.push_back(Make(TTokenKind::kNumber, std::string(text_.substr(start, pos_ - start))));
      } else if (c == '[' || c == ']') {
        ++pos_;
        tokens.push_back(Make(c == '[' ? TTokenKind::kLeftBracket : TTokenKind::kRightBracket, {}));
      } else if (c == '\0') {
        Fail(line_, "NUL byte");
      } else {
        Fail(line_, "unexpected character");
      }
    }
  }

 private:
  TToken Make(TTokenKind kind, std::string text) const {
    return {kind, obsolete_, previous_, line_, std::move(text)};
  }

  // "#~" and "#|" make no token themselves: they only set flags for the rest of the line, and what
  // follows is lexed normally. For example, `#~ msgid "a"` yields a kMsgid and a kString, both
  // obsolete. Any other '#' starts a comment whose text runs up to the newline but does not
  // include it.
  void ReadHash(std::vector<TToken>& tokens) {
    ++pos_;
    // At the end of the text, a lone '#' is treated as if a newline followed it, which gives an
    // empty comment.
    const char next = pos_ < text_.size() ? text_[pos_] : '\n';
    if (next == '~') {
      ++pos_;
      obsolete_ = true;
      // "#~|" marks the line both obsolete and previous: it holds an obsolete entry's previous
      // msgid.
      if (pos_ < text_.size() && text_[pos_] == '|') {
        ++pos_;
        previous_ = true;
      }
      return;
    }
    if (next == '|') {
      ++pos_;
      previous_ = true;
      return;
    }
    // find gives npos when no newline follows; min turns that into the end of the text, and the
    // newline itself is left for Tokens to count.
    const std::size_t end = std::min(text_.find('\n', pos_), text_.size());
    std::string comment(text_.substr(pos_, end - pos_));
    if (comment.find('\0') != std::string::npos) Fail(line_, "NUL byte");
    tokens.push_back(Make(TTokenKind::kComment, std::move(comment)));
    pos_ = end;
  }

  TToken ReadKeyword() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsKeywordChar(text_[pos_])) ++pos_;
    const std::string_view word = text_.substr(start, pos_ - start);
    TTokenKind kind;
    if (word == "msgid") {
      kind = TTokenKind::kMsgid;
    } else if (word == "msgid_plural") {
      kind = TTokenKind::kMsgidPlural;
    } else if (word == "msgctxt") {
      kind = TTokenKind::kMsgctxt;
    } else if (word == "msgstr" && !previous_) {
      kind = TTokenKind::kMsgstr;
    } else if (word == "domain") {
      // msgfmt ignores the directive when told where to write, and counts that as an error.
      Fail(line_, "domain directive");
    } else {
      Fail(line_, "unknown keyword");
    }
    // Keyword tokens carry no text; their meaning is their kind.
    return Make(kind, {});
  }

  // The string's value, from after its opening quote to its closing quote.
  std::string ReadString() {
    std::string value;
    while (true) {
      if (pos_ >= text_.size()) Fail(line_, "end of file within string");
      const char c = text_[pos_++];
      // A quote reached here always closes the string, because ReadEscape has already consumed any
      // escaped quote.
      if (c == '"') break;
      // A string cannot span lines. A message on several lines is written as adjacent strings,
      // which the parser joins.
      if (c == '\n') Fail(line_, "end of line within string");
      value.push_back(c == '\\' ? ReadEscape() : c);
    }
    // The check runs after unescaping, so "\0" and "\x04" written as escapes are refused just like
    // the raw bytes.
    for (char c : value) {
      // A NUL would cut the text short where gettext stores it; EOT separates the context.
      if (c == '\0') Fail(line_, "NUL in string");
      if (c == '\x04') Fail(line_, "EOT (context separator) in string");
    }
    return value;
  }

  // After a backslash: the C escapes that PO strings allow. Octal takes up to three digits and
  // hexadecimal any number, both keeping the low eight bits, as gettext does.
  char ReadEscape() {
    if (pos_ >= text_.size()) Fail(line_, "end of file within string");
    const char c = text_[pos_++];
    switch (c) {
      case 'n':
        return '\n';
      case 't':
        return '\t';
      case 'b':
        return '\b';
      case 'r':
        return '\r';
      case 'f':
        return '\f';
      case 'v':
        return '\v';
      case 'a':
        return '\a';
      case '\\':
        return '\\';
      case '"':
        return '"';
      default:
        break;
    }
    // Examples: "\101" gives 65 ('A'). "\1234" takes only "123" (83, 'S') and leaves '4' as an
    // ordinary character. "\777" is 511, which is kept as 0xFF.
    if (IsOctal(c)) {
      unsigned value = static_cast<unsigned>(c - '0');
      for (int digits = 1; digits < 3 && pos_ < text_.size() && IsOctal(text_[pos_]); ++digits) {
        value = value * 8 + static_cast<unsigned>(text_[pos_++] - '0');
      }
      return static_cast<char>(value & 0xFFu);
    }
    // A bare "\x" with no hex digit after it falls through to the error. "\x141" keeps the low
    // byte at each step: 0x1, then 0x14, then 0x141 & 0xFF = 0x41 ('A').
    if (c == 'x' && pos_ < text_.size() && IsHex(text_[pos_])) {
      unsigned value = 0;
      while (pos_ < text_.size() && IsHex(text_[pos_])) {
        value = ((value << 4) | static_cast<unsigned>(HexValue(text_[pos_++]))) & 0xFFu;
      }
      return static_cast<char>(value);
    }
    // Any other character after a backslash, such as 'q' or 'u', is refused.
    Fail(line_, "invalid escape sequence");
  }

  // The whole input. Tokens copy out the text they keep, so the view only has to outlive Tokens().
  std::string_view text_;
  std::size_t pos_ = 0;
  // 1-based and advanced only in Tokens, on each newline.
  std::size_t line_ = 1;
  // Set by "#~" or "#|", cleared at each newline, and stamped into every token by Make.
  bool obsolete_ = false;
  bool previous_ = false;
};

// ---------------------------------------------------------------------------------------------
// Entries.

struct TRawEntry {
  // ReadEntry moves this to the msgid keyword's line, after any msgctxt; error messages about the
  // entry use it.
  std::size_t line = 0;
  bool obsolete = false;
  // Absent and empty are different: `msgctxt ""` is a context, and both IsHeader and the duplicate
  // check tell the two apart.
  std::optional<std::string> context;
  std::string msgid;
  std::optional<std::string> msgidPlural;
  // Never empty once ReadEntry returns, so front() is always valid.
  std::vector<std::string> msgstr;  // one form, or the plural forms
  std::vector<std::string> references;
  bool fuzzy = false;

  // An entry counts as translated by its first form alone, which for plurals is msgstr[0].
  bool Translated() const { return !msgstr.front().empty(); }
  // The duplicate check leaves at most one entry with no context and an empty msgid.
  bool IsHeader() const { return !context && msgid.empty(); }
};

// Entry grammar: [previous] [msgctxt strings] msgid strings, then msgstr strings or
// msgid_plural strings and msgstr[0], msgstr[1]... Comments come only between entries.
class TParser {
 public:
  explicit TParser(std::vector<TToken> tokens) : tokens_(std::move(tokens)) {}

  // Comments gather until the next entry starts and are then given to it, or dropped if that entry
  // is obsolete. Comments on "#~" lines are never gathered, and comments after the last entry are
  // dropped.
  std::vector<TRawEntry> Entries() {
    std::vector<TRawEntry> entries;
    std::vector<const TToken*> comments;
    while (Current().kind != TTokenKind::kEnd) {
      if (Current().kind == TTokenKind::kComment) {
        if (!Current().obsolete) comments.push_back(&Current());
        ++index_;
        continue;
      }
      TRawEntry entry = ReadEntry();
      if (!entry.obsolete) Annotate(entry, comments);
      comments.clear();
      entries.push_back(std::move(entry));
    }
    return entries;
  }

 private:
  const TToken& Current() const { return tokens_[index_]; }

  [[noreturn]] void SyntaxError() const { Fail(Current().line, "syntax error"); }

  // Takes the current token when it is a keyword or string of the entry's kind.
  bool Accept(TTokenKind kind, bool previous) {
    const TToken& token = Current();
    // A token of the wrong kind, or of the wrong "#|" state, is no error here; the caller decides.
    // A matching token whose "#~" state differs from the entry's first token is refused, because
    // an entry is either wholly obsolete or wholly active.
    if (token.kind != kind || token.previous != previous) return false;
    if (token.obsolete != obsolete_) Fail(token.line, "inconsistent use of #~");
    ++index_;
    return true;
  }

  void Expect(TTokenKind kind, bool previous) {
    if (!Accept(kind, previous)) SyntaxError();
  }

  // One or more adjacent strings, joined.
  std::string Strings(bool previous) {
    // At least one string must follow a keyword: "msgid" with no string after it is a syntax
    // error.
    if (Current().kind != TTokenKind::kString || Current().previous != previous) SyntaxError();
    std::string value;
    while (Current().kind == TTokenKind::kString && Current().previous == previous) {
      const std::size_t at = index_;
      Accept(TTokenKind::kString, previous);
      value += tokens_[at].text;
    }
    return value;
  }

  // The entry's first token fixes its obsolete state, and Accept then requires that state of every
  // later token. A "#|" part is parsed and discarded. After msgid, the presence of msgid_plural
  // chooses between indexed forms and a single msgstr.
  TRawEntry ReadEntry() {
    TRawEntry entry;
    entry.line = Current().line;
    // obsolete_ is kept as parser state so that Accept can check it without being passed the
    // entry.
    obsolete_ = entry.obsolete = Current().obsolete;
    if (Current().previous) {
      if (Accept(TTokenKind::kMsgctxt, true)) Strings(true);
      Expect(TTokenKind::kMsgid, true);
      Strings(true);
      if (Accept(TTokenKind::kMsgidPlural, true)) Strings(true);
    }
    if (Accept(TTokenKind::kMsgctxt, false)) entry.context = Strings(false);
    entry.line = Current().line;
    Expect(TTokenKind::kMsgid, false);
    entry.msgid = Strings(false);
    if (Accept(TTokenKind::kMsgidPlural, false)) {
      entry.msgidPlural = Strings(false);
      // Reads msgstr[0], msgstr[1] and so on for as long as they come; CheckPlurals later compares
      // their count with nplurals.
      while (Accept(TTokenKind::kMsgstr, false)) {
        ReadFormIndex(entry.msgstr.size());
        entry.msgstr.push_back(Strings(false));
      }
      if (entry.msgstr.empty()) Fail(entry.line, "missing msgstr[] section");
      return entry;
    }
    if (!Accept(TTokenKind::kMsgstr, false)) Fail(entry.line, "missing msgstr section");
    // A '[' after a plain msgstr is an index without msgid_plural.
    if (Current().kind == TTokenKind::kLeftBracket)
      Fail(entry.line, "missing msgid_plural section");
    entry.msgstr.push_back(Strings(false));
    return entry;
  }

  // "[n]" after msgstr of a plural entry; the forms must come as 0, 1, 2...
  void ReadFormIndex(std::size_t expected) {
    if (Current().kind != TTokenKind::kLeftBracket) SyntaxError();
    ++index_;
    if (Current().kind != TTokenKind::kNumber) SyntaxError();
    const std::string& digits = Current().text;
    // The digits are compared without their leading zeros against expected's decimal text: "[00]"
    // is 0, "[01]" is 1, and an overlong index simply compares unequal.
    const std::size_t first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string::npos ? std::string_view("0") : std::string_view(digits).substr(first);
    if (significant != std::to_string(expected))
      Fail(Current().line, "plural form has wrong index");
    ++index_;
    if (Current().kind != TTokenKind::kRightBracket) SyntaxError();
    ++index_;
  }

  // Comments before an active entry: "#:" references and "#," flags.
  static void Annotate(TRawEntry& entry, const std::vector<const TToken*>& comments) {
    for (const TToken* comment : comments) {
      const std::string& text = comment->text;
      if (text.empty()) continue;
      // For a "#:" line, the text after the colon, trimmed of blanks, is kept as one reference
      // string even if it names several places.
      if (text[0] == ':') {
        std::size_t begin = 1;
        std::size_t end = text.size();
        while (begin < end && IsBlank(text[begin])) ++begin;
        while (end > begin && IsBlank(text[end - 1])) --end;
        if (end > begin) entry.references.push_back(text.substr(begin, end - begin));
      } else if (text[0] == ',') {
        // For a "#," line, flags are split on commas and blanks and only "fuzzy" is looked for:
        // "#, c-format, fuzzy" sets fuzzy.
        std::size_t pos = 1;
        while (pos < text.size()) {
          while (pos < text.size() && (text[pos] == ',' || IsBlank(text[pos]))) ++pos;
          const std::size_t start = pos;
          while (pos < text.size() && text[pos] != ',' && !IsBlank(text[pos])) ++pos;
          if (std::string_view(text).substr(start, pos - start) == "fuzzy") entry.fuzzy = true;
        }
      }
    }
  }

  std::vector<TToken> tokens_;
  // Never moves past the final kEnd token: no Accept or kind check matches it, and every loop
  // stops on it.
  std::size_t index_ = 0;
  bool obsolete_ = false;
};

// ---------------------------------------------------------------------------------------------
// Plural-Forms: "nplurals=N; plural=EXPRESSION;" checked as gettext checks it: the expression
// must parse, and for n = 0..1000 give a value in [0, N) without dividing by zero, in unsigned
// long arithmetic.

constexpr int kMaxPluralNesting = 100;
// Caps the size of the tree, and with it how deep Eval can recurse; an expression with more nodes
// is invalid.
constexpr std::size_t kMaxPluralNodes = 1000;

// Nodes live in one vector and refer to their operands by index. value is used only by kNum; kIf
// uses all three args, as condition, then and else.
struct TPluralNode {
  enum TOp {
    kVar,
    kNum,
    kNot,
    kOr,
    kAnd,
    kEq,
    kNe,
    kLt,
    kGt,
    kLe,
    kGe,
    kAdd,
    kSub,
    kMul,
    kDiv,
    kMod,
    kIf
  } op;
  unsigned long value;
  std::size_t args[3];
};

class TPluralExpression {
 public:
  // Parses from just after "plural="; the expression ends at ';', a newline or the text's end.
  static std::optional<TPluralExpression> Parse(std::string_view text) {
    TPluralExpression expression;
    expression.text_ = text;
    try {
      // Next() loads the first token. After a whole expression the current token must be the end,
      // so "n 1" or a stray ')' is refused.
      expression.Next();
      expression.root_ = expression.ParseConditional(0);
      if (expression.token_ != kEndToken) return std::nullopt;
    } catch (const TPoError&) {
      return std::nullopt;
    }
    return expression;
  }

  // False on a division by zero.
  bool Evaluate(unsigned long n, unsigned long& result) const {
    // divided starts true and the first division by zero clears it; from then on Eval stops
    // evaluating.
    bool divided = true;
    result = Eval(root_, n, divided);
    return divided;
  }

 private:
  // Tokens: single characters, or these.
  static constexpr int kEndToken = 256;
  // Token values are above 255, so every byte can stand as a token for itself.
  static constexpr int kNumberToken = 257;
  static constexpr int kErrorToken = 258;

  [[noreturn]] static void Invalid() { Fail(0, "invalid plural expression"); }

  // Reads one token into token_, and for an operator also the node kind into op_. Comparisons
  // share their character as the token, with op_ telling them apart. "&&" and "||" become '&' and
  // '|'. A single '=', '&' or '|' becomes kErrorToken, which no parse rule accepts.
  void Next() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) {
      token_ = kEndToken;
      return;
    }
    const char c = text_[pos_++];
    token_ = static_cast<unsigned char>(c);
    const char follow = pos_ < text_.size() ? text_[pos_] : '\0';
    switch (c) {
      case ';':
      case '\n':
      case '\0':
        // The terminator is not consumed, so any later Next() returns the end again.
        --pos_;
        token_ = kEndToken;
        break;
      case '0':
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
      case '7':
      case '8':
      case '9':
        // A number is all its adjacent digits: "10" is one token with the value 10.
        number_ = static_cast<unsigned long>(c - '0');
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
          number_ = number_ * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
        }
        token_ = kNumberToken;
        break;
      case '=':
        if (follow != '=')
          token_ = kErrorToken;
        else
          ++pos_;
        op_ = TPluralNode::kEq;
        break;
      // "!=" becomes the token '=' with op_ kNe, so it shares equality's precedence. A lone '!'
      // stays '!' for ParseUnary.
      case '!':
        if (follow == '=') {
          ++pos_;
          token_ = '=';
          op_ = TPluralNode::kNe;
        }
        break;
      case '&':
      case '|':
        if (follow == c)
          ++pos_;
        else
          token_ = kErrorToken;
        break;
      case '<':
      case '>':
        if (follow == '=') {
          ++pos_;
          op_ = c == '<' ? TPluralNode::kLe : TPluralNode::kGe;
        } else {
          op_ = c == '<' ? TPluralNode::kLt : TPluralNode::kGt;
        }
        break;
      case '*':
        op_ = TPluralNode::kMul;
        break;
      case '/':
        op_ = TPluralNode::kDiv;
        break;
      case '%':
        op_ = TPluralNode::kMod;
        break;
      case '+':
        op_ = TPluralNode::kAdd;
        break;
      case '-':
        op_ = TPluralNode::kSub;
        break;
      // These characters are tokens as they stand: the variable, the two parts of the conditional,
      // and the parentheses.
      case 'n':
      case '?':
      case ':':
      case '(':
      case ')':
        break;
      default:
        token_ = kErrorToken;
        break;
    }
  }

  // Binary operators from loosest to tightest, all left-associative: || && (== !=)
  // (< > <= >=) (+ -) (* / %). The token '=' stands for both == and !=.
  static int Precedence(int token) {
    switch (token) {
      case '|':
        return 1;
      case '&':
        return 2;
      case '=':
        return 3;
      case '<':
      case '>':
        return 4;
      case '+':
      case '-':
        return 5;
      case '*':
      case '/':
      case '%':
        return 6;
      // Everything else returns zero, which ends ParseBinary's loop; this covers '?', ':', ')' and
      // the end.
      default:
        return 0;
    }
  }

  // Returns the new node's index. Operands are always added before their parent, so children have
  // smaller indices.
  std::size_t Add(TPluralNode node) {
    if (nodes_.size() >= kMaxPluralNodes) Invalid();
    nodes_.push_back(node);
    return nodes_.size() - 1;
  }

  // cond ? a : b, right-associative, loosest of all.
  std::size_t ParseConditional(int depth) {
    // depth counts nested conditionals, parentheses and '!'; past kMaxPluralNesting the expression
    // is invalid rather than recursing further.
    if (depth > kMaxPluralNesting) Invalid();
    // In "n==1 ? 0 : n<5 ? 1 : 2", the condition "n==1" takes every binary operator, and the else
    // part recurses, giving n==1 ? 0 : (n<5 ? 1 : 2).
    const std::size_t condition = ParseBinary(1, depth);
    if (token_ != '?') return condition;
    Next();
    const std::size_t then = ParseConditional(depth + 1);
    if (token_ != ':') Invalid();
    Next();
    const std::size_t otherwise = ParseConditional(depth + 1);
    return Add({TPluralNode::kIf, 0, {condition, then, otherwise}});
  }

  // Precedence climbing: the right operand is parsed one level tighter, so operators of equal
  // precedence group to the left. "n%10-1" gives (n%10)-1, and "n-1-1" gives (n-1)-1.
  std::size_t ParseBinary(int minPrecedence, int depth) {
    std::size_t left = ParseUnary(depth);
    while (Precedence(token_) >= minPrecedence) {
      const int precedence = Precedence(token_);
      // op_ must be read before Next() overwrites it. '|' and '&' never set op_, so their node
      // kind comes from the token.
      TPluralNode::TOp op = op_;
      if (token_ == '|') op = TPluralNode::kOr;
      if (token_ == '&') op = TPluralNode::kAnd;
      Next();
      const std::size_t right = ParseBinary(precedence + 1, depth);
      left = Add({op, 0, {left, right, 0}});
    }
    return left;
  }

  // An operand is '!' applied to an operand, n, a number, or a parenthesised full expression;
  // anything else, "-n" included, is invalid.
  std::size_t ParseUnary(int depth) {
    if (depth > kMaxPluralNesting) Invalid();
    switch (token_) {
      case '!': {
        Next();
        const std::size_t operand = ParseUnary(depth + 1);
        return Add({TPluralNode::kNot, 0, {operand, 0, 0}});
      }
      case 'n':
        Next();
        return Add({TPluralNode::kVar, 0, {0, 0, 0}});
      case kNumberToken: {
        const unsigned long value = number_;
        Next();
        return Add({TPluralNode::kNum, value, {0, 0, 0}});
      }
      case '(': {
        Next();
        const std::size_t inner = ParseConditional(depth + 1);
        if (token_ != ')') Invalid();
        Next();
        return inner;
      }
      default:
        Invalid();
    }
  }

  // Or, And and If evaluate only the branch they need, so "n != 0 && 10 / n" does not divide at n
  // = 0. Every other operator evaluates both sides. Comparisons and logic give 0 or 1.
  unsigned long Eval(std::size_t index, unsigned long n, bool& divided) const {
    const TPluralNode& node = nodes_[index];
    // After a division by zero, every further node gives 0 without being evaluated.
    if (!divided) return 0;
    switch (node.op) {
      case TPluralNode::kVar:
        return n;
      case TPluralNode::kNum:
        return node.value;
      case TPluralNode::kNot:
        return !Eval(node.args[0], n, divided);
      case TPluralNode::kOr:
        return Eval(node.args[0], n, divided) || Eval(node.args[1], n, divided);
      case TPluralNode::kAnd:
        return Eval(node.args[0], n, divided) && Eval(node.args[1], n, divided);
      case TPluralNode::kIf:
        return Eval(node.args[0], n, divided) ? Eval(node.args[1], n, divided)
                                              : Eval(node.args[2], n, divided);
      default:
        break;
    }
    const unsigned long left = Eval(node.args[0], n, divided);
    const unsigned long right = Eval(node.args[1], n, divided);
    switch (node.op) {
      case TPluralNode::kEq:
        return left == right;
      case TPluralNode::kNe:
        return left != right;
      case TPluralNode::kLt:
        return left < right;
      case TPluralNode::kGt:
        return left > right;
      case TPluralNode::kLe:
        return left <= right;
      case TPluralNode::kGe:
        return left >= right;
      case TPluralNode::kAdd:
        return left + right;
      case TPluralNode::kSub:
        // Arithmetic is unsigned: 0 - 1 wraps to ULONG_MAX, which CheckPlurals then sees as
        // negative.
        return left - right;
      case TPluralNode::kMul:
        return left * right;
      case TPluralNode::kDiv:
      case TPluralNode::kMod:
        if (right == 0) {
          divided = false;
          return 0;
        }
        return node.op == TPluralNode::kDiv ? left / right : left % right;
      default:
        return 0;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int token_ = kEndToken;
  unsigned long number_ = 0;
  TPluralNode::TOp op_ = TPluralNode::kEq;
  std::vector<TPluralNode> nodes_;
  std::size_t root_ = 0;
};

// The C locale's isspace set: space, tab, newline, vertical tab, form feed and carriage return.
bool IsCSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The header's Plural-Forms against the plural entries, as gettext checks them (it looks for
// "nplurals=" and "plural=" anywhere in the header).
void CheckPlurals(const std::string& header, const std::vector<TRawEntry>& entries) {
  bool hasPlural = false;
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  std::size_t most = 0;
  for (const TRawEntry& entry : entries) {
    // Only active, translated plural entries count toward the number of forms.
    if (entry.obsolete || !entry.msgidPlural || !entry.Translated()) continue;
    hasPlural = true;
    fewest = std::min(fewest, entry.msgstr.size());
    most = std::max(most, entry.msgstr.size());
  }
  const std::size_t pluralAt = header.find("plural=");
  const std::size_t npluralsAt = header.find("nplurals=");
  if (pluralAt == std::string::npos || npluralsAt == std::string::npos) {
    if (hasPlural) Fail(0, "plural entries, but no Plural-Forms in the header");
    return;
  }
  // 9 is the length of "nplurals=". White space may follow it, and then at least one digit must
  // come.
  std::size_t pos = npluralsAt + 9;
  while (pos < header.size() && IsCSpace(header[pos])) ++pos;
  if (pos >= header.size() || !IsDigit(header[pos])) Fail(0, "invalid nplurals value");
  unsigned long nplurals = 0;
  for (; pos < header.size() && IsDigit(header[pos]); ++pos) {
    const unsigned long digit = static_cast<unsigned long>(header[pos] - '0');
    // Saturates at ULONG_MAX instead of wrapping, so a huge nplurals stays huge.
    nplurals = nplurals > (ULONG_MAX - digit) / 10 ? ULONG_MAX : nplurals * 10 + digit;
  }
  // 7 is the length of "plural=".
  const std::optional<TPluralExpression> expression =
      TPluralExpression::Parse(std::string_view(header).substr(pluralAt + 7));
  if (!expression) Fail(0, "invalid plural expression");
  // n runs from 0 to 1000 inclusive, and each value must be a valid form index. With nplurals=2
  // and "n != 1", n = 0 gives 1 and n = 1 gives 0, both below 2.
  for (unsigned long n = 0; n <= 1000; ++n) {
    unsigned long value = 0;
    if (!expression->Evaluate(n, value)) Fail(0, "plural expression can divide by zero");
    // A value that is negative as a signed long, such as ULONG_MAX from 0 - 1, is reported as
    // negative rather than as too large.
    if (static_cast<long>(value) < 0) Fail(0, "plural expression can be negative");
    if (value >= nplurals) Fail(0, "plural expression can reach nplurals");
  }
  // Each counted entry must have exactly nplurals forms. With no plural entries, the expression is
  // still checked, but no count is compared.
  if (hasPlural && (fewest < nplurals || most > nplurals)) {
    Fail(0, "plural entries whose number of forms is not nplurals");
  }
}

// ---------------------------------------------------------------------------------------------
// Checks on the whole catalogue, and charsets.

// Translated entries: msgid, msgid_plural and every msgstr all begin with a newline or none
// does, and likewise for the end.
void CheckNewlines(const TRawEntry& entry) {
  // The header (empty msgid), untranslated entries and obsolete entries are exempt.
  if (entry.obsolete || !entry.Translated() || entry.msgid.empty()) return;
  const auto begins = [](const std::string& s) { return !s.empty() && s.front() == '\n'; };
  const auto ends = [](const std::string& s) { return !s.empty() && s.back() == '\n'; };
  // Unary plus turns both lambdas into function pointers so they fit one list. Example: msgid
  // "a\n" with msgstr "b" fails the trailing test, while "\na" with "\nb" passes both tests.
  for (const auto& test : {+begins, +ends}) {
    const bool expected = test(entry.msgid);
    bool same = !entry.msgidPlural || test(*entry.msgidPlural) == expected;
    for (const std::string& form : entry.msgstr) same = same && test(form) == expected;
    if (!same) Fail(entry.line, "msgid and msgstr do not agree on a leading or trailing newline");
  }
}

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(g_ascii_toupper(c));
  return upper;
}

// The header's charset, upper-cased; empty when it means UTF-8.
std::string HeaderCharset(const std::string& header) {
  const std::size_t at = header.find("charset=");
  if (at == std::string::npos) return {};
  const std::size_t begin = at + 8;
  // gettext ends the name at a blank or newline; a carriage return ends it here too.
  const std::size_t end = std::min(header.find_first_of(" \t\r\n", begin), header.size());
  std::string charset = AsciiUpper(std::string_view(header).substr(begin, end - begin));
  // "CHARSET" is the placeholder left in templates, and it is read as UTF-8, the same as an absent
  // charset.
  if (charset == "UTF-8" || charset == "UTF8" || charset == "CHARSET") return {};
  return charset;
}

// Double-byte charsets whose second byte can be '"' or '\', and stateful ones whose shifted
// bytes can: reading them byte by byte, as this reader does, could misread them.
bool IsUnreadableCharset(const std::string& charset) {
  // Compared with the upper-cased name that HeaderCharset returns.
  static constexpr std::array<std::string_view, 10> kCharsets = {
      "BIG5",      "BIG5-HKSCS", "BIG5HKSCS", "GBK",   "GB18030",
      "SHIFT_JIS", "SJIS",       "CP932",     "CP936", "JOHAB",
  };
  static_assert(kCharsets.size() == 10);
  for (std::string_view name : kCharsets) {
    if (charset == name) return true;
  }
  // rfind(prefix, 0) == 0 tests for a prefix, so any variant of these families is refused.
  return charset.rfind("ISO-2022", 0) == 0 || charset.rfind("ISO2022", 0) == 0 ||
         charset.rfind("UTF-16", 0) == 0 || charset.rfind("UTF-32", 0) == 0 ||
         charset.rfind("UCS-", 0) == 0 || charset.rfind("UTF-7", 0) == 0;
}

// `text` in `charset`, as UTF-8; nullopt when it is not valid in that charset.
std::optional<std::string> ToUtf8(std::string_view text, const std::string& charset) {
  // An empty text is returned empty without calling g_convert.
  if (text.empty()) return std::string();
  gsize written = 0;
  GError* error = nullptr;
  gchar* converted = g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8",
                               charset.c_str(), nullptr, &written, &error);
  // g_convert fails on bytes invalid in the charset, on a partial sequence at the end, and on a
  // charset it cannot convert; each case gives nullopt.
  if (!converted) {
    g_clear_error(&error);
    return std::nullopt;
  }
  std::string result(converted, written);
  g_free(converted);
  return result;
}

bool IsCleanUtf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) != FALSE;
}

// Every text handed back in UTF-8 (converted when the charset is another one), or an error.
void ToUtf8(std::string& text, const std::string& charset, std::size_t line) {
  // With no charset the bytes must already be UTF-8; with one, the converted result is validated
  // as well.
  if (!charset.empty()) {
    std::optional<std::string> converted = ToUtf8(text, charset);
    if (!converted) Fail(line, "text not valid in the declared charset " + charset);
    text = std::move(*converted);
  }
  if (!IsCleanUtf8(text)) Fail(line, "invalid UTF-8");
}

// Tokens and entries are built from raw bytes, which is why charsets whose multibyte characters
// can hold '"' or '\' are refused. Duplicates, the header, the whole text's charset, newlines and
// Plural-Forms are checked first. Only after that are the active entries converted to UTF-8 and
// moved into the catalogue.
TPoCatalogue Read(std::string_view text) {
  std::vector<TRawEntry> entries = TParser(TLexer(text).Tokens()).Entries();

  // A message is defined once, obsolete ones included (as msgfmt counts them).
  std::set<std::tuple<bool, std::string_view, std::string_view>> seen;
  // Present-but-empty and absent contexts are different keys, so `msgctxt ""` with msgid "a" and a
  // plain msgid "a" can both exist. The views point into entries, which stays unchanged while seen
  // is in use.
  for (const TRawEntry& entry : entries) {
    const std::string_view context = entry.context ? std::string_view(*entry.context) : "";
    if (!seen.emplace(entry.context.has_value(), context, entry.msgid).second) {
      Fail(entry.line, "duplicate message definition");
    }
  }

  const TRawEntry* header = nullptr;
  for (const TRawEntry& entry : entries) {
    // An untranslated header (`msgstr ""`) does not count, and the file is then refused.
    if (!entry.obsolete && entry.IsHeader() && entry.Translated()) header = &entry;
  }
  if (!header) Fail(0, "no header entry");
  // Read from the header's bytes before any conversion.
  const std::string charset = HeaderCharset(header->msgstr.front());
  if (!charset.empty()) {
    if (IsUnreadableCharset(charset)) Fail(0, "charset " + charset + " not supported");
    // The whole text is converted only as a test and the result is dropped, so an invalid byte
    // anywhere, comments included, refuses the file.
    if (!ToUtf8(text, charset)) Fail(0, "text not valid in the declared charset " + charset);
  } else if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    Fail(0, "invalid UTF-8");
  }

  for (const TRawEntry& entry : entries) CheckNewlines(entry);
  // Plural-Forms is also read from the header's unconverted text.
  CheckPlurals(header->msgstr.front(), entries);

  TPoCatalogue catalogue;
  for (TRawEntry& entry : entries) {
    // Obsolete entries were checked for syntax and duplicates but are not returned.
    if (entry.obsolete) continue;
    if (entry.context) ToUtf8(*entry.context, charset, entry.line);
    ToUtf8(entry.msgid, charset, entry.line);
    if (entry.msgidPlural) ToUtf8(*entry.msgidPlural, charset, entry.line);
    for (std::string& form : entry.msgstr) ToUtf8(form, charset, entry.line);
    for (std::string& reference : entry.references) ToUtf8(reference, charset, entry.line);
    // The header goes into catalogue.header; its context, references and flags are dropped.
    if (&entry == header) {
      catalogue.header = std::move(entry.msgstr.front());
      continue;
    }
    TPoEntry out;
    out.context = std::move(entry.context);
    out.msgid = std::move(entry.msgid);
    // Copied rather than moved, because the whole list of forms is moved into pluralForms next.
    out.msgstr = entry.msgstr.front();
    if (entry.msgidPlural) {
      out.msgidPlural = std::move(entry.msgidPlural);
      out.pluralForms = std::move(entry.msgstr);
    }
    out.references = std::move(entry.references);
    out.fuzzy = entry.fuzzy;
    catalogue.entries.push_back(std::move(out));
  }
  return catalogue;
}

// Carries only the message; ParsePo sets ok only on success.
TPoResult Refused(std::string error) {
  TPoResult result;
  result.error = std::move(error);
  return result;
}

// Reads at most kMaxPoFileBytes of a regular file; the error text on failure.
std::optional<std::string> Slurp(const std::string& path, std::string& error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // Closes fd on every return below, the error returns included.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  // Directories, devices, FIFOs and sockets are refused before any read.
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return std::nullopt;
  }
  if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > kMaxPoFileBytes) {
    error = "larger than 1 MiB";
    return std::nullopt;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  // Blocking reads are restored now that the file is known to be regular; if F_GETFL fails, the
  // flag stays as it was.
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  // The file may grow after fstat: read until its end, and notice when it passes the limit.
  std::string content;
  char buffer[65536];
  // Stops once the content passes the limit, reading past it by at most one buffer. A file of
  // exactly the limit still gets its final zero-length read, because the loop runs while size <=
  // limit.
  while (content.size() <= kMaxPoFileBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // An interrupted read is retried.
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
  // Bytes 0x80 to 0xFF are exceptions, so g_strescape leaves UTF-8 sequences whole and escapes
  // only control bytes, '\' and '"'.
  for (int c = 0x80; c <= 0xFF; ++c) exceptions.push_back(static_cast<char>(c));
  gchar* escaped = g_strescape(path.c_str(), exceptions.c_str());
  std::string result(escaped);
  g_free(escaped);
  return result;
}

}  // namespace

// Turns the reader's one exception type into a refusal, prefixed with "line N: " when a line is
// known. Any other standard exception, such as a failed allocation, is reported as out of memory.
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

// Every failure, whether in opening, file type, size, reading or content, ends as one refusal. It
// is logged at debug level with the path made printable, then returned to the caller.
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

}  // namespace Platform
