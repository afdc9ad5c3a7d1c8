// SPDX-License-Identifier: MIT
// The PO reader's own rules: what it hands back from an accepted catalogue, which files it
// agrees to open, and the single debug-log line of a refused file. What it accepts at all is
// checked against msgfmt in po_differential_test.cpp.
#include "texts/po_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "base/glib_ptr.h"

namespace {

namespace fs = std::filesystem;

const std::string kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Language: en\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
    "\n";

// One expected entry. context is nullopt when there is no msgctxt line, and an empty string for
// msgctxt "". An empty pluralForms stands for an entry without msgid_plural, which ExpectEntries
// checks.
struct TExpectedEntry {
  std::optional<std::string> context;
  std::string msgid;
  std::string msgstr;
  std::vector<std::string> references;
  std::vector<std::string> pluralForms;
};

// A named parse case: the name goes to SCOPED_TRACE, and entries lists what the reader must hand
// back, in file order, header excluded.
struct TEntryCase {
  const char* name;
  std::string text;  // follows kHeader
  std::vector<TExpectedEntry> entries;
};

// Each text ends with a newline so the entries it holds close cleanly after kHeader.
const TEntryCase kEntryCases[] = {
    {"a reference is the whole rest of its line, trimmed",
     "#: declarations.scalestring\n"
     "#:declarations:QuitString\n"
     "#:   a.c:1 b.c:2 \t\n"
     "#:\n"
     "msgid \"a\"\nmsgstr \"b\"\n",
     {{std::nullopt,
       "a",
       "b",
       {"declarations.scalestring", "declarations:QuitString", "a.c:1 b.c:2"},
       {}}}},
    {"comments belong to the entry they precede, and no further",
     "#: first\nmsgid \"a\"\nmsgstr \"b\"\n#: second\n#, fuzzy\nmsgid \"c\"\nmsgstr \"d\"\n"
     "msgid \"e\"\nmsgstr \"f\"\n#: after the last entry\n",
     {{std::nullopt, "a", "b", {"first"}, {}},
      {std::nullopt, "c", "d", {"second"}, {}},
      {std::nullopt, "e", "f", {}, {}}}},
    {"the comments of an obsolete entry go with it",
     "#: old\n#, fuzzy\n#~ msgid \"gone\"\n#~ msgstr \"parti\"\nmsgid \"a\"\nmsgstr \"b\"\n",
     {{std::nullopt, "a", "b", {}, {}}}},
    {"flag comments are comments: fuzzy entries are handed back like any other",
     "#, c-format, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n"
     "#,fuzzy\nmsgid \"c\"\nmsgstr \"d\"\n"
     "#, fuzzyish\nmsgid \"e\"\nmsgstr \"f\"\n"
     "# , fuzzy\n#. fuzzy\nmsgid \"g\"\nmsgstr \"h\"\n",
     {{std::nullopt, "a", "b", {}, {}},
      {std::nullopt, "c", "d", {}, {}},
      {std::nullopt, "e", "f", {}, {}},
      {std::nullopt, "g", "h", {}, {}}}},
    {"untranslated entries are handed back with an empty msgstr",
     "#: declarations.scalestring\nmsgid \"a\"\nmsgstr \"\"\n",
     {{std::nullopt, "a", "", {"declarations.scalestring"}, {}}}},
    {"a plural entry: msgstr is msgstr[0], every form kept",
     "msgid \"train\"\nmsgid_plural \"trains\"\nmsgstr[0] \"Zug\"\nmsgstr[1] \"Züge\"\n",
     {{std::nullopt, "train", "Zug", {}, {"Zug", "Züge"}}}},
    {"contexts, an empty one included",
     "msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgctxt \"\"\nmsgid \"a\"\nmsgstr \"c\"\n",
     {{std::string("k"), "a", "b", {}, {}}, {std::string(), "a", "c", {}, {}}}},
    {"escapes and adjacent strings",
     "msgid \"tab\\t\" \"quote\\\"\"\nmsgstr \"\"\n\"back\\\\slash\\n\"\n  "
     "\"\\303\\251\\xc3\\xa8\"\n",
     {{std::nullopt, "tab\tquote\"", "back\\slash\né\xc3\xa8", {}, {}}}},
    {"CRLF line ends: no carriage return in references or texts",
     "#: declarations.scalestring\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n",
     {{std::nullopt, "a", "b", {"declarations.scalestring"}, {}}}},
};

// Compares the whole catalogue field by field against the expectation.
void ExpectEntries(const PoReader::TPoCatalogue& catalogue,
                   const std::vector<TExpectedEntry>& expected) {
  // ASSERT, not EXPECT: on a count mismatch the loop below would index past the end of one of the
  // vectors.
  ASSERT_EQ(catalogue.entries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Marks which entry failed, since several cases hold more than one.
    SCOPED_TRACE(i);
    const PoReader::TPoEntry& entry = catalogue.entries[i];
    EXPECT_EQ(entry.context, expected[i].context);
    EXPECT_EQ(entry.msgid, expected[i].msgid);
    EXPECT_EQ(entry.msgstr, expected[i].msgstr);
    EXPECT_EQ(entry.references, expected[i].references);
    EXPECT_EQ(entry.pluralForms, expected[i].pluralForms);
    // TExpectedEntry has no msgidPlural field, so its presence is inferred: a plural entry is one
    // with at least one form.
    EXPECT_EQ(entry.msgidPlural.has_value(), !expected[i].pluralForms.empty());
  }
}

// Runs every kEntryCases text through ParsePo and checks the same header each time, then the
// entries.
TEST(PoReader, HandsBackEntriesWithReferences) {
  for (const TEntryCase& c : kEntryCases) {
    SCOPED_TRACE(c.name);
    const PoReader::TPoResult result = PoReader::ParsePo(kHeader + c.text);
    ASSERT_TRUE(result.ok) << result.error;
    // The header is the decoded msgstr of the msgid "" entry: the \n escapes became newlines and
    // the adjacent strings were joined. It is not one of the entries.
    EXPECT_EQ(result.catalogue.header,
              "Language: en\nContent-Type: text/plain; charset=UTF-8\n"
              "Plural-Forms: nplurals=2; plural=(n != 1);\n");
    ExpectEntries(result.catalogue, c.entries);
  }
}

// The header declares ISO-8859-1, so raw bytes in a msgid, \x escapes in a msgstr and a reference
// comment must all come back converted to UTF-8.
TEST(PoReader, ConvertsADeclaredCharsetToUtf8) {
  // ISO-8859-1 bytes, raw and escaped, and a reference in a comment.
  const std::string text =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
      "#: r\xe9"
      "f\xe9rence\n"
      "msgid \"\xc9"
      "chelle\"\nmsgstr \"Ma\xdfstab caf\\xe9\"\n";
  const PoReader::TPoResult result = PoReader::ParsePo(text);
  ASSERT_TRUE(result.ok) << result.error;
  ExpectEntries(result.catalogue, {{std::nullopt, "Échelle", "Maßstab café", {"référence"}, {}}});
}

// Multi-byte charsets whose characters can hold the bytes '\' or '"': each character is read
// whole, so those bytes are never taken for an escape or the end of a string.
TEST(PoReader, ReadsMultiByteCharsetsCharacterByCharacter) {
  // One charset case: charset is spliced into the Content-Type line of a header built below.
  struct TCase {
    const char* charset;
    std::string msgstr;  // the string's bytes in that charset
    const char* utf8;
  };
  const TCase cases[] = {
      {"SHIFT_JIS", "\x95\\\x83\\\\n", "表ソ\n"},  // both end in the byte '\'
      {"BIG5", "\xb3\\", "許"},                    // ends in '\'
      {"ISO-2022-JP", "\x1b$B$\"\x1b(B", "あ"},    // a shift sequence, then '$' '"'
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.charset);
    // A header declaring the charset, then one entry with a reference. Only the msgstr holds bytes
    // of that charset.
    const PoReader::TPoResult result = PoReader::ParsePo(
        std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + c.charset +
        "\\n\"\n\n#: ref\nmsgid \"a\"\nmsgstr \"" + c.msgstr + "\"\n");
    ASSERT_TRUE(result.ok) << result.error;
    ExpectEntries(result.catalogue, {{std::nullopt, "a", c.utf8, {"ref"}, {}}});
  }
}

// What "msgfmt -c" would refuse but the reader takes, and what it hands back then.
TEST(PoReader, TakesCataloguesWithFlawsInPartsTheProgramDoesNotRead) {
  // These texts are parsed without kHeader, so a catalogue with no header at all, or a late one,
  // can be tested.
  const TEntryCase cases[] = {
      {"no header: UTF-8",
       "#: r\nmsgid \"\xc3\x89"
       "chelle\"\nmsgstr \"Scale\"\n",
       {{std::nullopt, "Échelle", "Scale", {"r"}, {}}}},
      {"a late header: the entries before it are in its charset too",
       "msgid \"caf\xe9\"\nmsgstr \"b\"\n"
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n",
       {{std::nullopt, "café", "b", {}, {}}}},
      {"duplicates, a second header among them: all handed back in file order",
       "msgid \"\"\nmsgstr \"header\"\nmsgid \"a\"\nmsgstr \"1\"\nmsgid \"a\"\nmsgstr \"2\"\n"
       "#~ msgid \"a\"\n#~ msgstr \"3\"\nmsgid \"\"\nmsgstr \"4\"\n",
       {{std::nullopt, "a", "1", {}, {}},
        {std::nullopt, "a", "2", {}, {}},
        {std::nullopt, "", "4", {}, {}}}},
      {"#| lines are comments, whatever they hold",
       "#| msgid \"old\"\n#| garbage \"\n#: r\nmsgid \"a\"\nmsgstr \"b\"\n"
       "#~| msgid \"older\"\n#~ msgid \"gone\"\n#~ msgstr \"x\"\n",
       {{std::nullopt, "a", "b", {"r"}, {}}}},
      {"a number of plural forms that is not the header's",
       "msgid \"s\"\nmsgid_plural \"p\"\nmsgstr [ 0 ] \"one\"\n",
       {{std::nullopt, "s", "one", {}, {"one"}}}},
      {"invalid UTF-8 in a comment or an obsolete entry, and control characters in a text",
       "# caf\xe9\n#~ msgid \"caf\xe9\"\n#~ msgstr \"\"\nmsgid \"a\\n\"\nmsgstr \"\\004b\"\n",
       {{std::nullopt,
         "a\n",
         "\x04"
         "b",
         {},
         {}}}},
  };
  // Each case must be accepted, and its entries must come back exactly as listed.
  for (const TEntryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PoReader::TPoResult result = PoReader::ParsePo(c.text);
    ASSERT_TRUE(result.ok) << result.error;
    ExpectEntries(result.catalogue, c.entries);
  }
}

// Each refusal is checked by its exact error text, line number included, as the reader reports it.
TEST(PoReader, RefusesWhatCannotBeParsedOrDecoded) {
  const struct {
    const char* name;
    std::string text;
    const char* error;
  } cases[] = {
      {"an empty file", "", "no entry"},
      {"comments only", "# nothing\n#: declarations.scalestring\n", "no entry"},
      {"a charset iconv does not know",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=VELMORA-8\\n\"\n",
       "unknown charset VELMORA-8"},
      {"Latin-1 in a catalogue without a header (so UTF-8)", "msgid \"a\"\nmsgstr \"caf\xe9\"\n",
       "line 1: invalid UTF-8 or NUL"},
      {"an escape giving a byte outside the charset",
       "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ASCII\\n\"\n"
       "msgid \"a\"\nmsgstr \"\\303\\251\"\n",
       "line 3: text not valid in the declared charset ASCII"},
      {"an escaped NUL", "msgid \"a\"\nmsgstr \"b\\0c\"\n", "line 1: invalid UTF-8 or NUL"},
      {"invalid UTF-8 in a reference, which is handed back",
       "#: caf\xe9\nmsgid \"a\"\nmsgstr \"b\"\n", "line 2: invalid UTF-8 or NUL"},
      {"plural forms out of order",
       "msgid \"s\"\nmsgid_plural \"p\"\nmsgstr[1] \"a\"\nmsgstr[0] \"b\"\n",
       "line 3: plural form has wrong index"},
      {"an entry half on #~ lines", "#~ msgid \"a\"\nmsgstr \"b\"\n",
       "line 2: inconsistent use of #~"},
      {"a comment inside an entry", "msgid \"a\"\n# c\nmsgstr \"b\"\n",
       "line 1: missing msgstr section"},
      {"an unknown keyword", "msgid \"a\"\nmsgstr \"b\"\ndomain \"x\"\n",
       "line 3: unknown keyword"},
  };
  // Every case must fail, with exactly the listed message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PoReader::TPoResult result = PoReader::ParsePo(c.text);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, c.error);
    // A refused text hands back neither entries nor a header, even when it began with valid ones.
    EXPECT_TRUE(result.catalogue.entries.empty());
    EXPECT_TRUE(result.catalogue.header.empty());
  }
}

// A valid entry before the bad one must not survive: refusal is all or nothing.
TEST(PoReader, RefusesTheWholeTextAndSaysWhere) {
  // A good entry, then a bad escape on line 10: nothing at all is handed back.
  const PoReader::TPoResult result =
      PoReader::ParsePo(kHeader + "msgid \"a\"\nmsgstr \"b\"\nmsgid \"c\"\nmsgstr \"\\q\"\n");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.catalogue.entries.empty());
  EXPECT_TRUE(result.catalogue.header.empty());
  EXPECT_EQ(result.error, "line 10: invalid escape sequence");
}

// ---------------------------------------------------------------------------------------------
// Files.

class TempDir {
 public:
  // g_dir_make_tmp replaces the XXXXXX with a name unique to this run. The directory it creates is
  // owned by this object.
  TempDir() { path_ = Base::TakeString(g_dir_make_tmp("velmora-po-XXXXXX", nullptr)); }
  // Adds owner permissions back to the directory and everything under it before removing, so a
  // case that stripped permissions (perms::none) cannot stop the clean-up. The error_code
  // overloads keep the destructor from throwing.
  ~TempDir() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (const auto& item : fs::recursive_directory_iterator(path_, ignored)) {
      fs::permissions(item.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Binary mode, so CRLF and raw bytes are written exactly as given. The temporary stream is flushed
// and closed at the end of the statement, before any read.
void WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A valid catalogue of exactly `size` bytes (at least its own): one entry, then padding lines.
std::string CatalogueOfSize(std::size_t size) {
  // The shortest valid text: kHeader and one entry, whose msgstr "b" the file test checks. A size
  // at or below its length returns it unchanged.
  std::string text = kHeader + "#: declarations.scalestring\nmsgid \"a\"\nmsgstr \"b\"\n";
  while (text.size() + 80 <= size) text += "#" + std::string(78, ' ') + "\n";
  // Pads each 80-byte comment line ('#', 78 spaces, newline) while a whole one still fits. A
  // remainder of under 80 bytes becomes bare newlines, e.g. 23 bytes left gives 23 empty lines, so
  // the size is exact.
  if (text.size() < size) text.append(size - text.size(), '\n');
  return text;
}

// Counts what the reader writes to the debug log, whatever G_MESSAGES_DEBUG says.
class DebugLines {
 public:
  // A handler for the "Velmora" domain at debug level receives those messages directly, without
  // the filtering the default handler applies from G_MESSAGES_DEBUG.
  DebugLines() {
    handler_ = g_log_set_handler("Velmora", G_LOG_LEVEL_DEBUG, &DebugLines::Count, &lines_);
  }
  // Removing it restores the default handling for later tests.
  ~DebugLines() { g_log_remove_handler("Velmora", handler_); }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  // lines is the address of lines_ given at registration, so a DebugLines must stay where it was
  // built while registered. Only the message text is kept.
  static void Count(const gchar*, GLogLevelFlags, const gchar* message, gpointer lines) {
    static_cast<std::vector<std::string>*>(lines)->push_back(message);
  }
  guint handler_ = 0;
  std::vector<std::string> lines_;
};

// One file case: make builds whatever stands at the path, and accepted says whether ReadPoFile
// must succeed.
struct TFileCase {
  const char* name;
  std::function<void(const fs::path& file)> make;  // makes the catalogue at `file`
  bool accepted;
  bool needsNonRoot;  // a permission test: root opens the file anyway
};

// Each make runs inside a fresh TempDir, so names such as target.po or dir never collide between
// cases.
const TFileCase kFileCases[] = {
    {"regular file", [](const fs::path& f) { WriteFile(f, CatalogueOfSize(0)); }, true, false},
    {"symbolic link to a catalogue",
     [](const fs::path& f) {
       // The link target is relative and resolves against the link's own directory.
       WriteFile(f.parent_path() / "target.po", CatalogueOfSize(0));
       fs::create_symlink("target.po", f);
     },
     true, false},
    {"exactly 1 MiB", [](const fs::path& f) { WriteFile(f, CatalogueOfSize(1 << 20)); }, true,
     false},
    {"one byte over 1 MiB", [](const fs::path& f) { WriteFile(f, CatalogueOfSize((1 << 20) + 1)); },
     false, false},
    {"20 MB (sparse)",
     [](const fs::path& f) {
       WriteFile(f, CatalogueOfSize(0));
       // Extending with resize_file leaves a hole, so the file reports 20,000,000 bytes without
       // writing them. It still begins with a valid catalogue, so only its size can refuse it.
       fs::resize_file(f, 20'000'000);
     },
     false, false},
    {"missing", [](const fs::path&) {}, false, false},
    {"empty", [](const fs::path& f) { WriteFile(f, ""); }, false, false},
    {"directory", [](const fs::path& f) { fs::create_directory(f); }, false, false},
    {"symbolic link to a directory",
     [](const fs::path& f) {
       fs::create_directory(f.parent_path() / "dir");
       fs::create_symlink("dir", f);
     },
     false, false},
    {"dangling symbolic link", [](const fs::path& f) { fs::create_symlink("nowhere.po", f); },
     false, false},
    {"FIFO with no writer (must not block)",
     [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false, false},
    {"no read permission",
     [](const fs::path& f) {
       WriteFile(f, CatalogueOfSize(0));
       // With no permissions the open fails for any user but root, hence needsNonRoot.
       fs::permissions(f, fs::perms::none);
     },
     false, true},
    {"binary garbage",
     [](const fs::path& f) {
       // 4096 bytes computed from their index: the same bytes on every run, with no valid
       // catalogue among them.
       std::string bytes;
       for (unsigned i = 0; i < 4096; ++i)
         bytes.push_back(static_cast<char>((i * 2654435761u) >> 13));
       WriteFile(f, bytes);
     },
     false, false},
};

// Each case builds its file, reads it once, and checks both the result and the debug lines
// produced.
TEST(PoReader, OpensOnlyRegularFilesOfSaneSizeAndLogsEachRefusalOnce) {
  for (const TFileCase& c : kFileCases) {
    SCOPED_TRACE(c.name);
    // Root reads the file despite perms::none, so this case would wrongly pass as accepted.
    if (c.needsNonRoot && ::geteuid() == 0) {
      std::printf("note: case \"%s\" skipped: running as root, which reads any file\n", c.name);
      continue;
    }
    TempDir dir;
    // The directory is fresh, so this path names only what make created.
    const fs::path file = dir.Path() / "Velmora_qz.en.po";
    c.make(file);
    // Created after make, so only lines the reader logs are counted.
    DebugLines debug;
    ::alarm(10);  // a FIFO read that blocks ends the test here rather than hanging it
    const PoReader::TPoResult result = PoReader::ReadPoFile(file.string());
    ::alarm(0);
    // Printing error shows why a file meant to be accepted was refused.
    EXPECT_EQ(result.ok, c.accepted) << result.error;
    if (c.accepted) {
      EXPECT_TRUE(debug.Lines().empty());
      // Every accepted case holds the one entry of CatalogueOfSize.
      ASSERT_EQ(result.catalogue.entries.size(), 1u);
      EXPECT_EQ(result.catalogue.entries[0].msgstr, "b");
    } else {
      EXPECT_TRUE(result.catalogue.entries.empty());
      // A refusal logs exactly one message. It names the path, and it has no newline, so it stays
      // one line in the log.
      ASSERT_EQ(debug.Lines().size(), 1u);
      EXPECT_NE(debug.Lines()[0].find(file.string()), std::string::npos) << debug.Lines()[0];
      EXPECT_EQ(debug.Lines()[0].find('\n'), std::string::npos);
    }
  }
}

// The output of ReadPoFile on a refused file in a child process, with G_MESSAGES_DEBUG set to
// `debug` (nullptr: unset).
std::string ChildOutput(const std::string& path, const char* debug) {
  // Both ends of the pipe: the child writes to pipeFds[1], and the parent reads from pipeFds[0].
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "<no pipe>";
  const pid_t child = ::fork();
  // The child sends stdout and stderr into the pipe, so the log output is captured wherever it is
  // written.
  if (child == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    // The variable is set or removed in the child alone, before the reader logs anything, so the
    // parent's environment is untouched.
    if (debug)
      ::setenv("G_MESSAGES_DEBUG", debug, 1);
    else
      ::unsetenv("G_MESSAGES_DEBUG");
    // path must name a refused file: only then does the reader write anything to capture.
    PoReader::ReadPoFile(path);
    // _exit skips the flushing of stdio buffers, so anything buffered is written out here first.
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  // Reads until end of file (0) or an error (-1).
  for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, got);
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return output;
}

// With G_MESSAGES_DEBUG unset, a refusal prints nothing. With "all" or the domain name, it prints
// exactly one line, naming the file and the parse error.
TEST(PoReader, ARefusedFileIsSilentUnlessDebugOutputIsAskedFor) {
  TempDir dir;
  const fs::path file = dir.Path() / "broken.po";
  WriteFile(file, kHeader + "msgid \"a\"\nmsgstr \"unterminated\n");
  EXPECT_EQ(ChildOutput(file.string(), nullptr), "");
  for (const char* debug : {"all", "Velmora"}) {
    SCOPED_TRACE(debug);
    const std::string output = ChildOutput(file.string(), debug);
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("broken.po"), std::string::npos) << output;
    EXPECT_NE(output.find("line 8: end of line within string"), std::string::npos) << output;
  }
}

}  // namespace
