// SPDX-License-Identifier: MIT
// Choosing the user's translation catalogues and applying them to the interface texts.
#include "texts/translation.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <utility>

#include <glib.h>

#include "base/glib_ptr.h"

namespace {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
  return lower;
}

// Whether a "#:" reference names the text: every ':' read as '.', ASCII case ignored.
bool ReferenceNames(std::string_view reference, std::string_view name) {
  if (reference.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = reference[i] == ':' ? '.' : g_ascii_tolower(reference[i]);
    if (c != g_ascii_tolower(name[i])) return false;
  }
  return true;
}

// A path or code as one printable line: control characters escaped, UTF-8 kept.
std::string Printable(std::string_view text) {
  std::string exceptions;
  for (int c = 0x80; c <= 0xFF; ++c) exceptions.push_back(static_cast<char>(c));
  return Base::TakeString(g_strescape(std::string(text).c_str(), exceptions.c_str()));
}

// The pattern with every "%s" replaced by the code, literally.
std::string CataloguePath(std::string_view pattern, std::string_view code) {
  std::string path;
  for (std::size_t pos = 0; pos < pattern.size();) {
    if (pattern.compare(pos, 2, "%s") == 0) {
      path += code;
      pos += 2;
    } else {
      path += pattern[pos++];
    }
  }
  return path;
}

bool IsUsableCode(std::string_view code) {
  return !code.empty() && code.find('/') == std::string_view::npos &&
         code.find('\0') == std::string_view::npos;
}

}  // namespace

void GetLanguageIDs(std::string& languageCode, std::string& shortCode) {
  languageCode.clear();
  shortCode.clear();
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      languageCode = value;
      break;
    }
  }
  shortCode = languageCode.substr(0, 2);
}

const char* InterfaceTextFault(std::string_view text) {
  static_assert(kMaxInterfaceTextBytes == 255, "the reason below names the limit");
  if (text.size() > kMaxInterfaceTextBytes) return "more than 255 bytes";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // C0 and DEL are single bytes in UTF-8; C1 (U+0080-U+009F) is C2 80 to C2 9F.
    const bool c1 =
        byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) return "a control character";
    // U+2028 and U+2029 (E2 80 A8, E2 80 A9) break the line as a newline does; the other
    // forced breaks (LF, VT, FF, CR, NEL) are controls, refused above.
    if (byte == 0xE2 && text.substr(i + 1, 2) == "\x80\xA8") return "a line separator";
    if (byte == 0xE2 && text.substr(i + 1, 2) == "\x80\xA9") return "a paragraph separator";
  }
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return "not valid UTF-8";
  }
  return nullptr;
}

void ApplyCatalogue(const PoReader::TPoCatalogue& catalogue, Declarations::TTextTable& texts,
                    std::string_view source) {
  // Each entry is compared with the twenty names and defaults, never indexed by its own texts:
  // the work stays linear in the catalogue, whatever its keys hash to. The first match in file
  // order wins.
  std::array<const std::string*, Declarations::kTextCount> byReference{};
  std::array<const std::string*, Declarations::kTextCount> byMsgid{};
  for (const PoReader::TPoEntry& entry : catalogue.entries) {
    if (entry.references.empty() || entry.msgstr.empty()) continue;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!byMsgid[i] && entry.msgid == texts[i].defaultValue) byMsgid[i] = &entry.msgstr;
      if (byReference[i]) continue;
      for (const std::string& reference : entry.references) {
        if (ReferenceNames(reference, texts[i].name)) {
          byReference[i] = &entry.msgstr;
          break;
        }
      }
    }
  }
  // Built aside, then swapped in: the table is never left half applied.
  std::array<std::string, Declarations::kTextCount> values;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string* found = byReference[i] ? byReference[i] : byMsgid[i];
    const char* fault = found ? InterfaceTextFault(*found) : nullptr;
    if (fault) {
      g_debug("catalogue %s: translation of %.*s not used: %s", Printable(source).c_str(),
              static_cast<int>(texts[i].name.size()), texts[i].name.data(), fault);
    }
    values[i] = found && !fault ? *found : std::string(texts[i].defaultValue);
  }
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i].current.swap(values[i]);
}

void TranslateUnitResourceStrings(std::string_view unitName, std::string_view pathPattern,
                                  std::string_view languageCode, std::string_view shortCode) {
  try {
    if (AsciiLower(unitName) != "declarations") return;
    for (const std::string_view code : {shortCode, languageCode}) {
      if (code.empty()) continue;
      if (!IsUsableCode(code)) {
        g_debug("language code with '/' or NUL not used for a catalogue path");
        continue;
      }
      const std::string path = CataloguePath(pathPattern, code);
      struct stat info {};
      if (::stat(path.c_str(), &info) != 0) continue;  // nothing there: skipped silently
      const PoReader::TPoResult result = PoReader::ReadPoFile(path);
      if (result.ok) ApplyCatalogue(result.catalogue, Declarations::Texts(), path);
    }
  } catch (const std::exception&) {
    // Only memory can run out here; the texts keep the last catalogue applied in full.
    g_debug("catalogues not applied: out of memory");
  }
}

void ApplyLanguageCatalogues() {
  std::string languageCode;
  std::string shortCode;
  GetLanguageIDs(languageCode, shortCode);
  TranslateUnitResourceStrings("Declarations", kCataloguePathPattern, languageCode, shortCode);
}
