// SPDX-License-Identifier: MIT
// Choosing the user's translation catalogues and applying them to the interface texts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "texts/declarations.h"
#include "texts/po_reader.h"

// The catalogues, relative to the working directory; "%s" stands for a language code.
inline constexpr std::string_view kCataloguePathPattern = "./Languages/Velmora_qz.%s.po";

// The language code is the first non-empty of LC_ALL, LC_MESSAGES and LANG, taken whole
// (fr_FR.UTF-8); the short code its first two bytes (the whole code if shorter). Both are
// empty when none is set. No other variable and no locale setting is consulted.
void GetLanguageIDs(std::string& languageCode, std::string& shortCode);

// Applies the catalogue at pathPattern filled with shortCode, then the one filled with
// languageCode, to the texts of unit unitName ("Declarations"; any other unit has none).
// A code that is empty, or that holds '/' or NUL (it could lead the path out of its folder),
// is skipped. A path where nothing exists is skipped silently; a file that cannot be read or
// is refused by the reader leaves the texts as they were (one debug-log line says why).
// Never throws.
void TranslateUnitResourceStrings(std::string_view unitName, std::string_view pathPattern,
                                  std::string_view languageCode, std::string_view shortCode);

// Step 1 of FormCreate: the user's codes, then the Declarations catalogues in ./Languages.
void ApplyLanguageCatalogues();

// The longest text a catalogue may give an interface text, in bytes: the program's text limit.
inline constexpr std::size_t kMaxInterfaceTextBytes = 255;

// Why a catalogue's text cannot become an interface text, or nullptr when it can. Refused: more
// than kMaxInterfaceTextBytes bytes (text shaping costs grow faster than the length, and a
// window is built while the single-instance guard is held), a control character (C0
// U+0000-U+001F, DEL, C1 U+0080-U+009F: escape sequences, bells, line and tab breaks do not
// belong in a caption), the line and paragraph separators U+2028 and U+2029 (a caption cut
// in two lines; with the controls, every character that forces a line break), or invalid
// UTF-8. Format characters real scripts need (combining marks, the direction marks, embeddings,
// overrides and isolates U+200E/U+200F, U+061C, U+202A-U+202E, U+2066-U+2069, ZWJ, ZWNJ) are
// ordinary text here: they reorder or join characters within the one line of their own text,
// and break nothing.
const char* InterfaceTextFault(std::string_view text);

// The applying rule for one read catalogue. Every text starts again from its built-in default:
// it takes the msgstr of the first entry (in file order) with a reference equal to its name,
// else of the first entry whose msgid equals its default, else its default. Only entries with
// at least one "#:" reference and a non-empty msgstr count; a reference is the whole rest of
// its "#:" line, with every ':' read as '.', compared in ASCII lower case. Fuzzy entries count;
// msgctxt is not looked at; a plural entry counts with its msgstr[0]. A msgstr that
// InterfaceTextFault refuses is not used: that text keeps its default, and one debug-log line
// names the text, the catalogue (`source`) and the reason. The work is linear in the size of
// the catalogue.
void ApplyCatalogue(const PoReader::TPoCatalogue& catalogue, Declarations::TTextTable& texts,
                    std::string_view source = "catalogue");
