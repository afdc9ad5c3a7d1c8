// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes as a PO catalogue. The reader must neither crash nor trip a
// sanitizer, and what it accepts is what GTK may be handed: valid UTF-8 without NUL. Applied
// to the interface texts, a catalogue leaves each text its French default or a bounded text that
// breaks no line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <glib.h>

#include "texts/declarations.h"
#include "texts/po_reader.h"
#include "texts/translation.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "po_reader fuzz check failed: %s\n", what);
  std::abort();
}

void CheckText(const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    Fail("accepted text is not valid UTF-8 (or holds NUL)");
  }
}

// By GLib's Unicode tables, not the rule's own bytes: a character that forces a line break
// (LF, VT, FF, CR, NEL, U+2028, U+2029) or any other control.
bool BreaksALine(const std::string& text) {
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    const GUnicodeBreakType type = g_unichar_break_type(c);
    if (type == G_UNICODE_BREAK_MANDATORY || type == G_UNICODE_BREAK_CARRIAGE_RETURN ||
        type == G_UNICODE_BREAK_LINE_FEED || type == G_UNICODE_BREAK_NEXT_LINE ||
        g_unichar_type(c) == G_UNICODE_CONTROL)
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PoReader::TPoResult result = PoReader::ParsePo(text);
  if (!result.ok) {
    if (!result.catalogue.entries.empty() || !result.catalogue.header.empty()) {
      Fail("refused text handed back entries");
    }
    if (result.error.empty() || result.error.find('\n') != std::string::npos) {
      Fail("refusal without a one-line reason");
    }
    return 0;
  }
  CheckText(result.catalogue.header);
  for (const PoReader::TPoEntry& entry : result.catalogue.entries) {
    if (entry.context) CheckText(*entry.context);
    CheckText(entry.msgid);
    CheckText(entry.msgstr);
    if (entry.msgidPlural) {
      CheckText(*entry.msgidPlural);
      if (entry.pluralForms.empty() || entry.pluralForms.front() != entry.msgstr) {
        Fail("plural entry whose msgstr is not its first form");
      }
    } else if (!entry.pluralForms.empty()) {
      Fail("plural forms on an entry without msgid_plural");
    }
    for (const std::string& form : entry.pluralForms) CheckText(form);
    for (const std::string& reference : entry.references) CheckText(reference);
  }
  Declarations::TTextTable texts = Declarations::Texts();
  ApplyCatalogue(result.catalogue, texts, "fuzz input");
  for (const Declarations::TInterfaceText& t : texts) {
    if (t.current != t.defaultValue && InterfaceTextFault(t.current)) {
      Fail("a text the bound refuses was applied");
    }
    if (t.current != t.defaultValue && BreaksALine(t.current)) {
      Fail("an applied text breaks its line");
    }
  }
  return 0;
}
