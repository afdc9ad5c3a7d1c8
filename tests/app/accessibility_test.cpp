// SPDX-License-Identifier: MIT
// What a screen reader gets from the real windows, with GTK's accessibility module (gail)
// loaded in-process: the accessibility tree walked from the window down as an assistive
// technology walks it, each control's role, name and caption relations, result changes reported
// as text changes, the about window as a dialog, the error report as an alert whose buttons
// read OK and Cancel whatever the locale. ctest runs it twice: in French, and with
// VELMORA_TEST_LANGUAGE=eo, where a catalogue of the test's own translates the window.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_report.h"
#include "tests/app/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace GuiDriver;
using namespace MainWindowFixture;

// Set before the toolkit starts (the test's main starts it): without the module every
// accessible is an inert object with no role, name or relation.
struct TLoadGail {
  TLoadGail() { setenv("GTK_MODULES", "gail", 1); }
} const kLoadGail;

bool Translated() {
  const char* language = std::getenv("VELMORA_TEST_LANGUAGE");
  return language && std::string(language) == "eo";
}

// The texts the test catalogue translates, by their French text.
const std::map<std::string, std::string> kTranslations = {
    {"Velmora.qz", "Velmora.qz (eo)"}, {"À propos", "Pri"},  {"Échelle", "Skalo"},
    {"Résultats", "Rezultoj"},         {"Réel", "Vera"},     {"Réduit", "Malgrandigita"},
    {"À propos...", "Pri..."},         {"Quitter", "Eliri"},
};

constexpr char kCatalogue[] =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "#: declarations.mainformtitle\nmsgid \"Velmora.qz\"\nmsgstr \"Velmora.qz (eo)\"\n\n"
    "#: declarations.aboutformtitle\nmsgid \"À propos\"\nmsgstr \"Pri\"\n\n"
    "#: declarations.scalestring\nmsgid \"Échelle\"\nmsgstr \"Skalo\"\n\n"
    "#: declarations.resultstring\nmsgid \"Résultats\"\nmsgstr \"Rezultoj\"\n\n"
    "#: declarations.realstring\nmsgid \"Réel\"\nmsgstr \"Vera\"\n\n"
    "#: declarations.reducestring\nmsgid \"Réduit\"\nmsgstr \"Malgrandigita\"\n\n"
    "#: declarations.aboutstring\nmsgid \"À propos...\"\nmsgstr \"Pri...\"\n\n"
    "#: declarations.quitstring\nmsgid \"Quitter\"\nmsgstr \"Eliri\"\n";

// The text shown for a French text in this run.
std::string Shown(const std::string& french) {
  if (!Translated()) return french;
  const auto found = kTranslations.find(french);
  return found == kTranslations.end() ? french : found->second;
}

// Both windows for the whole binary, created (in the translated run) with the test catalogue as
// the user's language.
class TAccessibilityEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    const fs::path home = fs::current_path();
    char pattern[] = "/tmp/velmora-accessibility-test.XXXXXX";
    const fs::path work = mkdtemp(pattern);
    if (Translated()) {
      fs::create_directories(work / "Languages");
      std::ofstream(work / "Languages" / "Velmora_qz.eo.po", std::ios::binary) << kCatalogue;
      fs::current_path(work);
      setenv("LC_ALL", "eo", 1);
    }
    // What the AT-SPI bridge does when it loads, before any window: it takes the application's
    // accessible root. Until then gail announces no change of a label's text.
    atk_get_root();
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    unsetenv("LC_ALL");
    fs::current_path(home);
    fs::remove_all(work);
    MainForm->Show();
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new TAccessibilityEnvironment);

std::string Id(AtkObject* object) {
  const gchar* id = atk_object_get_accessible_id(object);
  return id ? id : "";
}

std::string Name(AtkObject* object) {
  const gchar* name = atk_object_get_name(object);
  return name ? name : "";
}

// Every accessible of the tree below root, as an assistive technology reaches them: child by
// child from the window.
void Walk(AtkObject* root, const std::function<void(AtkObject*)>& visit) {
  visit(root);
  const gint count = atk_object_get_n_accessible_children(root);
  for (gint i = 0; i < count; ++i) {
    AtkObject* child = atk_object_ref_accessible_child(root, i);
    if (!child) continue;
    Walk(child, visit);
    g_object_unref(child);  // the widget keeps its accessible
  }
}

std::map<std::string, AtkObject*> AccessiblesById(GtkWindow* window) {
  std::map<std::string, AtkObject*> found;
  Walk(gtk_widget_get_accessible(GTK_WIDGET(window)), [&](AtkObject* object) {
    if (!Id(object).empty()) found[Id(object)] = object;
  });
  return found;
}

// The ids of a relation's targets, sorted; "?" for a target without an id.
std::vector<std::string> Targets(AtkObject* object, AtkRelationType type) {
  std::vector<std::string> ids;
  AtkRelationSet* relations = atk_object_ref_relation_set(object);
  if (AtkRelation* relation = atk_relation_set_get_relation_by_type(relations, type)) {
    GPtrArray* targets = atk_relation_get_target(relation);
    for (guint i = 0; i < targets->len; ++i) {
      const std::string id = Id(ATK_OBJECT(g_ptr_array_index(targets, i)));
      ids.push_back(id.empty() ? "?" : id);
    }
  }
  g_object_unref(relations);
  std::sort(ids.begin(), ids.end());
  return ids;
}

// A result's name is the value it shows, whatever that is when the test reads it; a picture's
// is the text its caption shows.
constexpr const char* kItsValue = nullptr;
constexpr const char* kItsCaption = nullptr;

struct TControl {
  const char* id;
  AtkRole role;
  const char* name;        // French; kItsValue for a result
  const char* labelledBy;  // "" when none
  std::vector<std::string> labelFor;
};

const TControl kControls[] = {
    {"MainForm", ATK_ROLE_FRAME, "Velmora.qz", "", {}},
    {"QuitButton", ATK_ROLE_PUSH_BUTTON, "Quitter", "", {}},
    {"AboutButton", ATK_ROLE_PUSH_BUTTON, "À propos...", "", {}},
    {"PageControl", ATK_ROLE_PAGE_TAB_LIST, "", "", {}},
    // Scale: the two entries are named by the radio buttons that choose which one is typed.
    {"ScaleLabel", ATK_ROLE_LABEL, "Échelle", "", {"ScaleComboBox"}},
    {"ScaleComboBox", ATK_ROLE_COMBO_BOX, "Échelle", "ScaleLabel", {}},
    {"GroupBox", ATK_ROLE_PANEL, "Résultats", "", {}},
    {"RealRadioButton", ATK_ROLE_RADIO_BUTTON, "Réel", "", {"RealEdit"}},
    {"RealEdit", ATK_ROLE_TEXT, "Réel", "RealRadioButton", {}},
    {"RealUnitLabel", ATK_ROLE_LABEL, "m", "", {}},
    {"ReduceRadioButton", ATK_ROLE_RADIO_BUTTON, "Réduit", "", {"ReduceEdit"}},
    {"ReduceEdit", ATK_ROLE_TEXT, "Réduit", "ReduceRadioButton", {}},
    {"ReduceUnitLabel", ATK_ROLE_LABEL, "mm", "", {}},
    // Rail code.
    {"CodeLabel", ATK_ROLE_LABEL, "Code", "", {"CodeComboBox"}},
    {"CodeComboBox", ATK_ROLE_COMBO_BOX, "Code", "CodeLabel", {}},
    {"HeightLabel", ATK_ROLE_LABEL, "Hauteur de rail", "", {"HighUnitLabel"}},
    {"HighUnitLabel", ATK_ROLE_LABEL, kItsValue, "HeightLabel", {}},
    // LEDs: the editable list and its entry both by "Tension".
    {"LedColorLabel", ATK_ROLE_LABEL, "Couleur", "", {"LedColorComboBox"}},
    {"LedColorComboBox", ATK_ROLE_COMBO_BOX, "Couleur", "LedColorLabel", {}},
    {"LedVoltageLabel",
     ATK_ROLE_LABEL,
     "Tension",
     "",
     {"LedVoltageComboBox", "LedVoltageComboBoxEntry"}},
    {"LedVoltageComboBox", ATK_ROLE_COMBO_BOX, "Tension", "LedVoltageLabel", {}},
    {"LedVoltageComboBoxEntry", ATK_ROLE_TEXT, "Tension", "LedVoltageLabel", {}},
    {"LedVoltageUnitLabel", ATK_ROLE_LABEL, "V", "", {}},
    {"LedLPCheckBox", ATK_ROLE_CHECK_BOX, "Basse consommation (2 mA)", "", {}},
    // The recommended resistor's caption also names its bands.
    {"LedResistorLabel",
     ATK_ROLE_LABEL,
     "Résistance conseillée",
     "",
     {"LedBandsLabel", "LedResistorUnitLabel"}},
    {"LedResistorUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedResistorLabel", {}},
    {"LedNormCheckBox", ATK_ROLE_CHECK_BOX, "Valeur normalisée (E24, 5 %)", "", {}},
    {"LedCurrentLabel", ATK_ROLE_LABEL, "Courant", "", {"LedCurrentUnitLabel"}},
    {"LedCurrentUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedCurrentLabel", {}},
    {"LedPowerLabel", ATK_ROLE_LABEL, "Puissance dissipée", "", {"LedPowerUnitLabel"}},
    {"LedPowerUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedPowerLabel", {}},
    {"LedRatingLabel", ATK_ROLE_LABEL, "Puissance nominale conseillée", "", {"LedRatingUnitLabel"}},
    {"LedRatingUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedRatingLabel", {}},
    // The bands in words, which also name their picture.
    {"LedBandsLabel", ATK_ROLE_LABEL, kItsValue, "LedResistorLabel", {"LedBandsImage"}},
    {"LedBandsImage", ATK_ROLE_IMAGE, kItsCaption, "LedBandsLabel", {}},
    // Regulators.
    {"RegulTypeLabel", ATK_ROLE_LABEL, "Régulateur", "", {"RegulComboBox"}},
    {"RegulComboBox", ATK_ROLE_COMBO_BOX, "Régulateur", "RegulTypeLabel", {}},
    {"VoltageRegulGroupBox", ATK_ROLE_PANEL, " Régulation de tension  ", "", {}},
    {"VoltageRegulLabel", ATK_ROLE_LABEL, "Tension", "", {"VoltageRegulEdit"}},
    {"VoltageRegulEdit", ATK_ROLE_TEXT, "Tension", "VoltageRegulLabel", {}},
    {"VoltageRegulUnitLabel", ATK_ROLE_LABEL, "V", "", {}},
    {"VoltageRegulResistorLabel",
     ATK_ROLE_LABEL,
     "Résistance conseillée",
     "",
     {"VoltageRegulResistorUnitLabel"}},
    {"VoltageRegulResistorUnitLabel", ATK_ROLE_LABEL, kItsValue, "VoltageRegulResistorLabel", {}},
    {"VoltageRegulNormCheckBox", ATK_ROLE_CHECK_BOX, "Valeur normalisée (E24, 5 %)", "", {}},
    {"VoltageRegulLabel2", ATK_ROLE_LABEL, "Tension", "", {"VoltageRegulUnitLabel2"}},
    {"VoltageRegulUnitLabel2", ATK_ROLE_LABEL, kItsValue, "VoltageRegulLabel2", {}},
    {"CurrentRegulGroupBox", ATK_ROLE_PANEL, " Régulation de courant ", "", {}},
    {"CurrentRegulLabel", ATK_ROLE_LABEL, "Courant", "", {"CurrentRegulEdit"}},
    {"CurrentRegulEdit", ATK_ROLE_TEXT, "Courant", "CurrentRegulLabel", {}},
    {"CurrentRegulUnitLabel", ATK_ROLE_LABEL, "mA", "", {}},
    {"CurrentRegulResistorLabel",
     ATK_ROLE_LABEL,
     "Résistance conseillée",
     "",
     {"CurrentRegulResistorUnitLabel"}},
    {"CurrentRegulResistorUnitLabel", ATK_ROLE_LABEL, kItsValue, "CurrentRegulResistorLabel", {}},
    {"CurrentRegulNormCheckBox", ATK_ROLE_CHECK_BOX, "Valeur normalisée (E24, 5 %)", "", {}},
    {"CurrentRegulLabel2", ATK_ROLE_LABEL, "Courant", "", {"CurrentRegulUnitLabel2"}},
    {"CurrentRegulUnitLabel2", ATK_ROLE_LABEL, kItsValue, "CurrentRegulLabel2", {}},
};

// The text a button shows: its label's, stock labels translated, mnemonics' underscores gone.
std::string ShownText(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  std::string text;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && text.empty(); c = c->next) text = ShownText(GTK_WIDGET(c->data));
    g_list_free(children);
  }
  return text;
}

GtkWidget* ShownReport() {
  return VisibleWindowNamed("ErrorReport");
}

class Accessibility : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ShowAndFocus(MainForm->Window())); }

  void ShowPage(const char* page) {
    GtkNotebook* notebook = GTK_NOTEBOOK(W("PageControl"));
    gtk_notebook_set_current_page(notebook, gtk_notebook_page_num(notebook, W(page)));
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(W(page)); }, 2000)) << page;
  }
};

TEST_F(Accessibility, EveryControlHasItsRoleNameAndCaption) {
  const std::map<std::string, AtkObject*> tree = AccessiblesById(MainForm->Window());
  for (const TControl& c : kControls) {
    SCOPED_TRACE(c.id);
    const auto found = tree.find(c.id);
    ASSERT_NE(found, tree.end()) << "not in the window's accessibility tree";
    AtkObject* object = found->second;
    EXPECT_EQ(atk_object_get_role(object), c.role)
        << atk_role_get_name(atk_object_get_role(object));
    const std::string expected = c.name                  ? Shown(c.name)
                                 : GTK_IS_LABEL(W(c.id)) ? LabelText(c.id)
                                                         : LabelText(c.labelledBy);
    EXPECT_EQ(Name(object), expected);
    const std::vector<std::string> labelledBy = Targets(object, ATK_RELATION_LABELLED_BY);
    EXPECT_EQ(labelledBy,
              *c.labelledBy ? std::vector<std::string>{c.labelledBy} : std::vector<std::string>{});
    EXPECT_EQ(Targets(object, ATK_RELATION_LABEL_FOR), c.labelFor);
  }
  // Nothing that takes input or shows a text is left out of the table.
  for (const auto& [id, object] : tree) {
    switch (atk_object_get_role(object)) {
      case ATK_ROLE_PUSH_BUTTON:
      case ATK_ROLE_RADIO_BUTTON:
      case ATK_ROLE_CHECK_BOX:
      case ATK_ROLE_COMBO_BOX:
      case ATK_ROLE_TEXT:
      case ATK_ROLE_LABEL:
        EXPECT_TRUE(std::any_of(std::begin(kControls), std::end(kControls),
                                [&](const TControl& c) { return id == c.id; }))
            << id << " is not checked";
        break;
      default:
        break;
    }
  }
}

TEST_F(Accessibility, TabsAreNamedByTheirCaptions) {
  AtkObject* pages = gtk_widget_get_accessible(W("PageControl"));
  std::vector<std::string> names;
  for (gint i = 0; i < atk_object_get_n_accessible_children(pages); ++i) {
    AtkObject* tab = atk_object_ref_accessible_child(pages, i);
    EXPECT_EQ(atk_object_get_role(tab), ATK_ROLE_PAGE_TAB);
    names.push_back(Name(tab));
    g_object_unref(tab);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Échelle", "Code de rail", "LEDs", "Régulateurs"}));
}

// A caption whose text changes renames what it names, also when the accessibles exist already.
TEST_F(Accessibility, NamesFollowTheirCaptions) {
  AccessiblesById(MainForm->Window());
  const struct {
    const char* caption;
    std::vector<const char*> named;
  } kCases[] = {
      {"ScaleLabel", {"ScaleComboBox"}},
      {"RealRadioButton", {"RealEdit"}},
      {"LedVoltageLabel", {"LedVoltageComboBox", "LedVoltageComboBoxEntry"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    GtkWidget* caption = W(c.caption);
    const std::string before = GTK_IS_LABEL(caption) ? gtk_label_get_text(GTK_LABEL(caption))
                                                     : gtk_button_get_label(GTK_BUTTON(caption));
    for (const std::string& text : {std::string("Nouveau texte"), before}) {
      if (GTK_IS_LABEL(caption)) {
        gtk_label_set_text(GTK_LABEL(caption), text.c_str());
      } else {
        gtk_button_set_label(GTK_BUTTON(caption), text.c_str());
      }
      for (const char* id : c.named) {
        EXPECT_EQ(Name(gtk_widget_get_accessible(W(id))), text) << id;
      }
    }
  }
}

// Every result's new text reaches assistive technology as a text change of its label.
TEST_F(Accessibility, ResultChangesAreReportedAsTextChanges) {
  struct TInserted {
    std::map<AtkObject*, std::vector<std::string>> texts;
  } inserted;
  const auto record = G_CALLBACK(+[](AtkText* text, gint position, gint length, TInserted* to) {
    gchar* piece = atk_text_get_text(text, position, position + length);
    to->texts[ATK_OBJECT(text)].emplace_back(piece);
    g_free(piece);
  });
  const struct {
    const char* page;
    const char* control;
    const char* key;    // a key name, or
    const char* typed;  // a text typed over the entry's
    std::vector<const char*> results;
  } kActions[] = {
      {"CodeTabSheet", "CodeComboBox", "Down", nullptr, {"HighUnitLabel"}},
      // From red on 12 V with E24: 5.6 kΩ at low power, then unsnapped (the bands go blank).
      {"LedTabSheet",
       "LedLPCheckBox",
       "space",
       nullptr,
       {"LedResistorUnitLabel", "LedCurrentUnitLabel", "LedPowerUnitLabel", "LedRatingUnitLabel",
        "LedBandsLabel"}},
      {"LedTabSheet",
       "LedNormCheckBox",
       "space",
       nullptr,
       {"LedResistorUnitLabel", "LedCurrentUnitLabel", "LedPowerUnitLabel"}},
      {"RegulatorTabSheet",
       "VoltageRegulEdit",
       nullptr,
       "9",
       {"VoltageRegulResistorUnitLabel", "VoltageRegulUnitLabel2"}},
      {"RegulatorTabSheet",
       "CurrentRegulEdit",
       nullptr,
       "100",
       {"CurrentRegulResistorUnitLabel", "CurrentRegulUnitLabel2"}},
  };
  for (const auto& action : kActions) {
    SCOPED_TRACE(action.control);
    ShowPage(action.page);
    std::map<std::string, std::string> before;
    // Disconnected on every way out of the round, a failed assertion included.
    struct THandlers {
      std::vector<std::pair<AtkObject*, gulong>> list;
      ~THandlers() {
        for (const auto& [label, handler] : list) g_signal_handler_disconnect(label, handler);
      }
    } handlers;
    for (const char* id : action.results) {
      before[id] = LabelText(id);
      AtkObject* label = gtk_widget_get_accessible(W(id));
      ASSERT_TRUE(ATK_IS_TEXT(label)) << id;
      handlers.list.emplace_back(
          label, g_signal_connect(label, "text-changed::insert", record, &inserted));
    }
    inserted.texts.clear();
    Focus(W(action.control));
    if (action.key) PressKey(action.key);
    if (action.typed) {
      ASSERT_TRUE(ClearFocusedEntry(W(action.control)));
      Type(action.typed);
    }
    for (const char* id : action.results) {
      SCOPED_TRACE(id);
      EXPECT_TRUE(WaitUntil([&] { return LabelText(id) != before[id]; }, 2000))
          << "the action changed nothing";
      const std::vector<std::string>& texts = inserted.texts[gtk_widget_get_accessible(W(id))];
      ASSERT_FALSE(texts.empty()) << "no text change reported";
      EXPECT_EQ(texts.back(), LabelText(id));
    }
  }
}

// The bands picture is read as its words, which change with every resistor and go blank with
// the E24 box; every colour picked with the arrow keys.
TEST_F(Accessibility, BandsPictureIsNamedByItsWords) {
  ShowPage("LedTabSheet");
  AtkObject* picture = gtk_widget_get_accessible(W("LedBandsImage"));
  const auto setTicked = [](const char* box, bool ticked) {
    if (Ticked(box) == ticked) return;
    Focus(W(box));
    PressKey("space");
    ASSERT_TRUE(WaitUntil([&] { return Ticked(box) == ticked; }, 2000)) << box;
  };
  setTicked("LedLPCheckBox", false);
  setTicked("LedNormCheckBox", true);
  Focus(W("LedColorComboBox"));
  const struct {
    const char* key;
    int colour;
    const char* words;
  } kSteps[] = {
      {"Up", 0, "vert, bleu, marron, or"},       // infra-red: 520 Ω snapped to 560 Ω
      {"Down", 1, "vert, bleu, marron, or"},     // red
      {"Down", 2, "vert, marron, marron, or"},   // orange: 510 Ω
      {"Down", 3, "vert, marron, marron, or"},   // yellow
      {"Down", 4, "vert, marron, marron, or"},   // green
      {"Down", 5, "jaune, violet, marron, or"},  // blue: 470 Ω
      {"Down", 6, "jaune, violet, marron, or"},  // violet
      {"Down", 7, "jaune, violet, marron, or"},  // ultra-violet
      {"Down", 8, "jaune, orange, marron, or"},  // white: 430 Ω
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.colour);
    PressKey(step.key);
    ASSERT_TRUE(WaitUntil([&] { return Chosen("LedColorComboBox") == step.colour; }, 2000));
    EXPECT_EQ(LabelText("LedBandsLabel"), step.words);
    EXPECT_EQ(Name(picture), step.words);
  }
  setTicked("LedNormCheckBox", false);
  EXPECT_EQ(LabelText("LedBandsLabel"), "");
  EXPECT_EQ(Name(picture), "");
  setTicked("LedNormCheckBox", true);
  EXPECT_EQ(Name(picture), "jaune, orange, marron, or");
  Focus(W("LedColorComboBox"));
  for (int i = 0; i < 7; ++i) PressKey("Up");
  EXPECT_EQ(Chosen("LedColorComboBox"), 1);
  EXPECT_EQ(Name(picture), "vert, bleu, marron, or");
}

TEST_F(Accessibility, AboutWindowIsADialogNamedByItsTitle) {
  AtkObject* dialog = gtk_widget_get_accessible(GTK_WIDGET(AboutForm->Window()));
  std::map<std::string, std::string> names;
  ASSERT_TRUE(WhileShown(
      ShownAbout, [] { Click(W("AboutButton")); },
      [&] {
        EXPECT_EQ(atk_object_get_role(dialog), ATK_ROLE_DIALOG);
        EXPECT_EQ(Name(dialog), Shown("À propos"));
        for (const auto& [id, object] : AccessiblesById(AboutForm->Window())) {
          names[id] = Name(object);
        }
        PressKey("Escape");
      }));
  EXPECT_EQ(names["DescriptionLabel"], "Calculatrice pour le modélisme ferroviaire.");
  EXPECT_EQ(names["Label2"], "Velmora.qz");
  EXPECT_EQ(names["OkButton"], "OK");
}

// The report's text tells the user to press OK or Cancel: its buttons say exactly that, in the
// order GTK gives such boxes, under locales where GTK's own labels are translated too.
TEST_F(Accessibility, ErrorReportIsAnAlertWithOkAndCancel) {
  unsetenv("LANGUAGE");  // it would choose GTK's translations over the locale
  const struct {
    const char* locale;
    const char* gtkCancel;  // GTK's own label for a Cancel button under that locale
  } kLocales[] = {
      {"fr_FR.UTF-8", "A_nnuler"},
      {"de_DE.UTF-8", "_Abbrechen"},
      {"C", "_Cancel"},
  };
  const std::string text = Platform::ErrorReportText("Test report");
  for (const auto& l : kLocales) {
    SCOPED_TRACE(l.locale);
    ASSERT_NE(std::setlocale(LC_ALL, l.locale), nullptr) << "locale not installed";
    GtkStockItem stock;
    ASSERT_TRUE(gtk_stock_lookup(GTK_STOCK_CANCEL, &stock));
    ASSERT_STREQ(stock.label, l.gtkCancel) << "GTK's texts are not translated here";

    std::vector<std::string> buttons;
    std::string defaultButton;
    AtkRole role = ATK_ROLE_INVALID;
    std::vector<std::string> labels;
    std::vector<std::string> pushButtons;
    ASSERT_TRUE(WhileShown(
        ShownReport, [] { Platform::ShowException("Test report"); },
        [&] {
          GtkWidget* report = ShownReport();
          GList* children = gtk_container_get_children(
              GTK_CONTAINER(gtk_dialog_get_action_area(GTK_DIALOG(report))));
          // Left to right as shown.
          std::vector<std::pair<int, std::string>> placed;
          for (GList* b = children; b; b = b->next) {
            GtkAllocation a;
            gtk_widget_get_allocation(GTK_WIDGET(b->data), &a);
            placed.emplace_back(a.x, ShownText(GTK_WIDGET(b->data)));
          }
          g_list_free(children);
          std::sort(placed.begin(), placed.end());
          for (const auto& p : placed) buttons.push_back(p.second);
          if (GtkWidget* d = gtk_window_get_default_widget(GTK_WINDOW(report))) {
            defaultButton = ShownText(d);
          }
          AtkObject* alert = gtk_widget_get_accessible(report);
          role = atk_object_get_role(alert);
          Walk(alert, [&](AtkObject* object) {
            if (atk_object_get_role(object) == ATK_ROLE_LABEL) labels.push_back(Name(object));
            if (atk_object_get_role(object) == ATK_ROLE_PUSH_BUTTON)
              pushButtons.push_back(Name(object));
          });
          // Enter presses OK; Cancel would end the test program. Under load a key can reach
          // the server before the report takes the focus: press again while it stays open.
          PressKey("Return");
          g_timeout_add(
              1000,
              [](gpointer) -> gboolean {
                if (!ShownReport()) return FALSE;
                PressKey("Return");
                return TRUE;
              },
              nullptr);
        }));
    EXPECT_EQ(buttons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(defaultButton, "OK");
    EXPECT_EQ(role, ATK_ROLE_ALERT);
    EXPECT_NE(std::find(labels.begin(), labels.end(), text), labels.end()) << "text not announced";
    std::sort(pushButtons.begin(), pushButtons.end());
    EXPECT_EQ(pushButtons, (std::vector<std::string>{"Cancel", "OK"}));
    EXPECT_EQ(Platform::PendingErrorReports(), 0u);
  }
  std::setlocale(LC_ALL, "");
}

}  // namespace
