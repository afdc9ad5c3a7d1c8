// SPDX-License-Identifier: MIT
// Choosing the user's translation catalogues and applying them to the interface texts.
#include "texts/translation.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <unordered_map>
#include <utility>

#include <glib.h>

namespace {

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
  return lower;
}

// The reference as it is matched against a text's name.
std::string NormalisedReference(std::string_view reference) {
  std::string key = AsciiLower(reference);
  for (char& c : key) {
    if (c == ':') c = '.';
  }
  return key;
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

void ApplyCatalogue(const Platform::TPoCatalogue& catalogue, Declarations::TTextTable& texts) {
  std::unordered_map<std::string, const std::string*> byReference;
  std::unordered_map<std::string_view, const std::string*> byMsgid;
  for (const Platform::TPoEntry& entry : catalogue.entries) {
    if (entry.references.empty() || entry.msgstr.empty()) continue;
    for (const std::string& reference : entry.references) {
      byReference.emplace(NormalisedReference(reference), &entry.msgstr);  // first one wins
    }
    byMsgid.emplace(entry.msgid, &entry.msgstr);
  }
  // Built aside, then swapped in: the table is never left half applied.
  std::array<std::string, Declarations::kTextCount> values;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto reference = byReference.find(AsciiLower(texts[i].name));
    if (reference != byReference.end()) {
      values[i] = *reference->second;
      continue;
    }
    const auto msgid = byMsgid.find(texts[i].defaultValue);
    values[i] = msgid != byMsgid.end() ? *msgid->second : std::string(texts[i].defaultValue);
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
      const Platform::TPoResult result = Platform::ReadPoFile(path);
      if (result.ok) ApplyCatalogue(result.catalogue, Declarations::Texts());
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
