// SPDX-License-Identifier: MIT
// The translatable interface texts of unit Declarations: one table, French by default.
#include "texts/declarations.h"

namespace Declarations {

TTextTable& Texts() {
  // Built on first use, so that no other unit's static initialiser can see it unset.
  static TTextTable texts = {{
      {"declarations.mainformtitle", "Velmora.qz"},
      {"declarations.aboutformtitle", "À propos"},
      {"declarations.scalestring", "Échelle"},
      {"declarations.resultstring", "Résultats"},
      {"declarations.realstring", "Réel"},
      {"declarations.realunitstring", "m"},
      {"declarations.reducestring", "Réduit"},
      {"declarations.reduceunitstring", "mm"},
      {"declarations.aboutstring", "À propos..."},
      {"declarations.quitstring", "Quitter"},
      {"declarations.descriptionstring", "Calculatrice pour le modélisme ferroviaire."},
      {"declarations.irledstring", "Infra-rouge (1.6V)"},
      {"declarations.redledstring", "Rouge (1.7V)"},
      {"declarations.orangeledstring", "Orange (2.0V)"},
      {"declarations.yellowledstring", "Jaune (2.1V)"},
      {"declarations.greenledstring", "Verte (2.3V)"},
      {"declarations.bluledstring", "Bleue (2.6V)"},
      {"declarations.violetledstring", "Violet (2.8V)"},
      {"declarations.uvledstring", "Ultra-violet (3.1V)"},
      {"declarations.whiteledstring", "Blanc (3.5V)"},
  }};
  return texts;
}

const std::string& Text(TextIndex index) {
  return Texts().at(index).current;
}

}  // namespace Declarations
