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

#include "base/glib_ptr.h"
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

// The text shown for a French text in this run; in a name with a unit ("Réel, m"), the
// caption's.
std::string Shown(const std::string& french) {
  if (!Translated()) return french;
  const auto found = kTranslations.find(french);
  if (found != kTranslations.end()) return found->second;
  const std::size_t comma = french.find(", ");
  if (comma == std::string::npos) return french;
  const auto caption = kTranslations.find(french.substr(0, comma));
  return caption == kTranslations.end() ? french : caption->second + french.substr(comma);
}

// What assistive technology hears while the main window first appears, as the AT-SPI bridge
// listens for it, in order: "active <id>" for a window's activation, "focused <id>" for a
// control taking the focus.
std::vector<std::string>& StartUpEvents() {
  static std::vector<std::string> events;
  return events;
}

gboolean RecordStateChange(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 3 || !g_value_get_boolean(&values[2])) return TRUE;
  const std::string state = g_value_get_string(&values[1]);
  if (state != "active" && state != "focused") return TRUE;
  const gchar* id = atk_object_get_accessible_id(ATK_OBJECT(g_value_get_object(&values[0])));
  StartUpEvents().push_back(state + " " + (id ? id : "?"));
  return TRUE;
}

// Notifications shown, as the AT-SPI bridge hears them: "<role> <name>".
std::vector<std::string>& Notifications() {
  static std::vector<std::string> shown;
  return shown;
}

gboolean RecordNotification(GSignalInvocationHint*, guint count, const GValue* values, gpointer) {
  if (count < 3 || !g_value_get_boolean(&values[2])) return TRUE;
  if (std::string(g_value_get_string(&values[1])) != "showing") return TRUE;
  AtkObject* object = ATK_OBJECT(g_value_get_object(&values[0]));
  if (atk_object_get_role(object) != ATK_ROLE_NOTIFICATION) return TRUE;
  const gchar* name = atk_object_get_name(object);
  Notifications().push_back(std::string(atk_role_get_name(ATK_ROLE_NOTIFICATION)) + " " +
                            (name ? name : ""));
  return TRUE;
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
    const guint listener =
        atk_add_global_event_listener(RecordStateChange, "Gtk:AtkObject:state-change");
    MainForm->Show();
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
    WaitUntil([] { return StartUpEvents().size() >= 2; }, 2000);
    Pump(100);
    atk_remove_global_event_listener(listener);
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
    // An input with a unit is named by its caption and its unit, and not labelled by the
    // caption: a screen reader reads a labelled control's labels instead of its name.
    {"ScaleLabel", ATK_ROLE_LABEL, "Échelle", "", {"ScaleComboBox"}},
    {"ScaleComboBox", ATK_ROLE_COMBO_BOX, "Échelle", "ScaleLabel", {}},
    {"GroupBox", ATK_ROLE_PANEL, "Résultats", "", {}},
    {"RealRadioButton", ATK_ROLE_RADIO_BUTTON, "Réel", "", {"RealEdit"}},
    {"RealEdit", ATK_ROLE_TEXT, "Réel, m", "", {}},
    {"RealUnitLabel", ATK_ROLE_LABEL, "m", "", {}},
    {"ReduceRadioButton", ATK_ROLE_RADIO_BUTTON, "Réduit", "", {"ReduceEdit"}},
    {"ReduceEdit", ATK_ROLE_TEXT, "Réduit, mm", "", {}},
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
    {"LedVoltageComboBox", ATK_ROLE_COMBO_BOX, "Tension, V", "", {}},
    {"LedVoltageComboBoxEntry", ATK_ROLE_TEXT, "Tension, V", "", {}},
    {"LedVoltageUnitLabel", ATK_ROLE_LABEL, "V", "", {}},
    {"LedLPCheckBox", ATK_ROLE_CHECK_BOX, "Basse consommation (2 mA)", "", {}},
    {"LedResistorLabel", ATK_ROLE_LABEL, "Résistance conseillée", "", {"LedResistorUnitLabel"}},
    {"LedResistorUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedResistorLabel", {}},
    {"LedNormCheckBox", ATK_ROLE_CHECK_BOX, "Valeur normalisée (E24, 5 %)", "", {}},
    {"LedCurrentLabel", ATK_ROLE_LABEL, "Courant", "", {"LedCurrentUnitLabel"}},
    {"LedCurrentUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedCurrentLabel", {}},
    {"LedPowerLabel", ATK_ROLE_LABEL, "Puissance dissipée", "", {"LedPowerUnitLabel"}},
    {"LedPowerUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedPowerLabel", {}},
    {"LedRatingLabel", ATK_ROLE_LABEL, "Puissance nominale conseillée", "", {"LedRatingUnitLabel"}},
    {"LedRatingUnitLabel", ATK_ROLE_LABEL, kItsValue, "LedRatingLabel", {}},
    // The bands in words, which also name their picture.
    {"LedBandsLabel", ATK_ROLE_LABEL, kItsValue, "", {"LedBandsImage"}},
    {"LedBandsImage", ATK_ROLE_IMAGE, kItsCaption, "LedBandsLabel", {}},
    {"LedCountLabel", ATK_ROLE_LABEL, "LEDs en série", "", {"LedCountSpinEdit"}},
    {"LedCountSpinEdit", ATK_ROLE_SPIN_BUTTON, "LEDs en série", "LedCountLabel", {}},
    // Regulators.
    {"RegulTypeLabel", ATK_ROLE_LABEL, "Régulateur", "", {"RegulComboBox"}},
    {"RegulComboBox", ATK_ROLE_COMBO_BOX, "Régulateur", "RegulTypeLabel", {}},
    {"VoltageRegulGroupBox", ATK_ROLE_PANEL, " Régulation de tension  ", "", {}},
    {"VoltageRegulLabel", ATK_ROLE_LABEL, "Tension", "", {"VoltageRegulEdit"}},
    {"VoltageRegulEdit", ATK_ROLE_TEXT, "Tension, V", "", {}},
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
    {"VoltageRegulInputLabel",
     ATK_ROLE_LABEL,
     "Tension d'entrée minimale",
     "",
     {"VoltageRegulInputUnitLabel"}},
    {"VoltageRegulInputUnitLabel", ATK_ROLE_LABEL, kItsValue, "VoltageRegulInputLabel", {}},
    {"CurrentRegulGroupBox", ATK_ROLE_PANEL, " Régulation de courant ", "", {}},
    {"CurrentRegulLabel", ATK_ROLE_LABEL, "Courant", "", {"CurrentRegulEdit"}},
    {"CurrentRegulEdit", ATK_ROLE_TEXT, "Courant, mA", "", {}},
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
    {"CurrentRegulPowerLabel",
     ATK_ROLE_LABEL,
     "Puissance dissipée",
     "",
     {"CurrentRegulPowerUnitLabel"}},
    {"CurrentRegulPowerUnitLabel", ATK_ROLE_LABEL, kItsValue, "CurrentRegulPowerLabel", {}},
    {"CurrentRegulRatingLabel",
     ATK_ROLE_LABEL,
     "Puissance nominale conseillée",
     "",
     {"CurrentRegulRatingUnitLabel"}},
    {"CurrentRegulRatingUnitLabel", ATK_ROLE_LABEL, kItsValue, "CurrentRegulRatingLabel", {}},
    // Grades: the rise and the grade named like the scale's pair, by their radio buttons.
    {"GradeLengthLabel", ATK_ROLE_LABEL, "Longueur", "", {"GradeLengthEdit"}},
    {"GradeLengthEdit", ATK_ROLE_TEXT, "Longueur, cm", "", {}},
    {"GradeLengthUnitLabel", ATK_ROLE_LABEL, "cm", "", {}},
    {"GradeRiseRadioButton", ATK_ROLE_RADIO_BUTTON, "Dénivelé", "", {"GradeRiseEdit"}},
    {"GradeRiseEdit", ATK_ROLE_TEXT, "Dénivelé, mm", "", {}},
    {"GradeRiseUnitLabel", ATK_ROLE_LABEL, "mm", "", {}},
    {"GradePercentRadioButton", ATK_ROLE_RADIO_BUTTON, "Pente", "", {"GradePercentEdit"}},
    {"GradePercentEdit", ATK_ROLE_TEXT, "Pente, %", "", {}},
    {"GradePercentUnitLabel", ATK_ROLE_LABEL, "%", "", {}},
    {"GradePermilleLabel", ATK_ROLE_LABEL, "Pour mille", "", {"GradePermilleUnitLabel"}},
    {"GradePermilleUnitLabel", ATK_ROLE_LABEL, kItsValue, "GradePermilleLabel", {}},
    {"GradeRatioLabel", ATK_ROLE_LABEL, "Rapport", "", {"GradeRatioUnitLabel"}},
    {"GradeRatioUnitLabel", ATK_ROLE_LABEL, kItsValue, "GradeRatioLabel", {}},
    {"HelixGroupBox", ATK_ROLE_PANEL, " Hélicoïde ", "", {}},
    {"HelixRadiusLabel", ATK_ROLE_LABEL, "Rayon", "", {"HelixRadiusEdit"}},
    {"HelixRadiusEdit", ATK_ROLE_TEXT, "Rayon, cm", "", {}},
    {"HelixRadiusUnitLabel", ATK_ROLE_LABEL, "cm", "", {}},
    {"HelixRiseLabel", ATK_ROLE_LABEL, "Dénivelé par tour", "", {"HelixRiseEdit"}},
    {"HelixRiseEdit", ATK_ROLE_TEXT, "Dénivelé par tour, mm", "", {}},
    {"HelixRiseUnitLabel", ATK_ROLE_LABEL, "mm", "", {}},
    {"HelixGradeLabel", ATK_ROLE_LABEL, "Pente", "", {"HelixGradeUnitLabel"}},
    {"HelixGradeUnitLabel", ATK_ROLE_LABEL, kItsValue, "HelixGradeLabel", {}},
    {"HelixLengthLabel", ATK_ROLE_LABEL, "Longueur par tour", "", {"HelixLengthUnitLabel"}},
    {"HelixLengthUnitLabel", ATK_ROLE_LABEL, kItsValue, "HelixLengthLabel", {}},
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
  EXPECT_EQ(names,
            (std::vector<std::string>{"Échelle", "Code de rail", "LEDs", "Régulateurs", "Pente"}));
}

// The window is announced (its activation, reported again just before the first focus in case
// the first report went out before the screen reader listened) before any control takes the
// focus, and the first control to take it is the first input of the page in front, never Quit.
TEST_F(Accessibility, WindowIsAnnouncedBeforeTheFirstInputTakesTheFocus) {
  std::vector<std::string> events = StartUpEvents();
  const auto focused = std::find_if(events.begin(), events.end(), [](const std::string& e) {
    return e.rfind("focused ", 0) == 0;
  });
  ASSERT_NE(focused, events.end()) << "no control took the focus";
  EXPECT_EQ(*focused, "focused RealEdit");
  const std::vector<std::string> before(events.begin(), focused);
  EXPECT_EQ(before, (std::vector<std::string>{"active MainForm", "active MainForm"}));
}

// Each result is controlled by the inputs it is computed from, and each of those inputs
// controls it: the ATK controlled-by and controller-for relations, both ways.
TEST_F(Accessibility, ResultsAreRelatedToTheInputsTheyComeFrom) {
  const std::vector<std::string> kLed = {"LedColorComboBox",   "LedCountSpinEdit",
                                         "LedLPCheckBox",      "LedNormCheckBox",
                                         "LedVoltageComboBox", "LedVoltageComboBoxEntry"};
  const std::vector<std::string> kVoltage = {"RegulComboBox", "VoltageRegulEdit",
                                             "VoltageRegulNormCheckBox"};
  const std::vector<std::string> kCurrent = {"CurrentRegulEdit", "CurrentRegulNormCheckBox",
                                             "RegulComboBox"};
  // A page's inputs announce every result of the page; a group's only those of its group.
  // Each of the grade's two entries is the other's result, never its own.
  const std::vector<std::string> kRamp = {"GradeLengthEdit", "GradePercentEdit", "GradeRiseEdit"};
  const std::vector<std::string> kRise = {"GradeLengthEdit", "GradePercentEdit"};
  const std::vector<std::string> kPercent = {"GradeLengthEdit", "GradeRiseEdit"};
  const std::vector<std::string> kHelix = {"GradeLengthEdit", "GradePercentEdit", "GradeRiseEdit",
                                           "HelixRadiusEdit", "HelixRiseEdit"};
  const struct {
    const char* result;
    std::vector<std::string> inputs;  // sorted
  } kResults[] = {
      {"RealEdit", {"ReduceEdit", "ScaleComboBox"}},
      {"ReduceEdit", {"RealEdit", "ScaleComboBox"}},
      {"HighUnitLabel", {"CodeComboBox"}},
      {"LedResistorUnitLabel", kLed},
      {"LedCurrentUnitLabel", kLed},
      {"LedPowerUnitLabel", kLed},
      {"LedRatingUnitLabel", kLed},
      {"LedBandsLabel", kLed},
      {"VoltageRegulResistorUnitLabel", kVoltage},
      {"VoltageRegulUnitLabel2", kVoltage},
      {"VoltageRegulInputUnitLabel", kVoltage},
      {"CurrentRegulResistorUnitLabel", kCurrent},
      {"CurrentRegulUnitLabel2", kCurrent},
      {"CurrentRegulPowerUnitLabel", kCurrent},
      {"CurrentRegulRatingUnitLabel", kCurrent},
      {"GradeRiseEdit", kRise},
      {"GradePercentEdit", kPercent},
      {"GradePermilleUnitLabel", kRamp},
      {"GradeRatioUnitLabel", kRamp},
      {"HelixGradeUnitLabel", kHelix},
      {"HelixLengthUnitLabel", kHelix},
  };
  const std::map<std::string, AtkObject*> tree = AccessiblesById(MainForm->Window());
  for (const auto& r : kResults) {
    SCOPED_TRACE(r.result);
    EXPECT_EQ(Targets(tree.at(r.result), ATK_RELATION_CONTROLLED_BY), r.inputs);
    for (const std::string& input : r.inputs) {
      const std::vector<std::string> controlled =
          Targets(tree.at(input), ATK_RELATION_CONTROLLER_FOR);
      EXPECT_NE(std::find(controlled.begin(), controlled.end(), r.result), controlled.end())
          << input;
    }
  }
}

// A result that changes because the user changed an input is read out in the input's
// description, with its caption and unit (and its group's title when the input is outside the
// group), once per change and never half-written: that is what
// a screen reader speaks without the focus moving, and reads with the input and on "where am
// I". A list's chosen item, which the screen reader follows, carries the same description.
TEST_F(Accessibility, ANewResultIsReadOutThroughTheFocusedInput) {
  auto setList = [](const char* id, int index) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(W(id)), index);
  };
  auto setText = [](const char* id, const char* text) {
    gtk_entry_set_text(GTK_ENTRY(W(id)), text);
  };
  auto tick = [](const char* id, bool ticked) {
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(W(id)), ticked);
  };
  const struct {
    const char* page;
    std::function<void()> setUp;
    const char* input;  // focused
    const char* key;    // a key name, or
    const char* typed;  // a text typed over the entry's
    std::string description;
  } kCases[] = {
      {"EchelleTabSheet",
       [&] {
         setList("ScaleComboBox", 10);
         gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(W("RealRadioButton")), TRUE);
         setText("RealEdit", "");
       },
       "RealEdit", nullptr, "8.7", Shown("Réduit") + " 100.0 mm"},
      {"EchelleTabSheet", [&] { setText("RealEdit", "8.7"); }, "ScaleComboBox", "Down", nullptr,
       Shown("Résultats") + ", " + Shown("Réel") + " 8.7 m, " + Shown("Réduit") + " 72.5 mm"},
      {"CodeTabSheet", [&] { setList("CodeComboBox", 2); }, "CodeComboBox", "Down", nullptr,
       "Hauteur de rail 2.11 mm"},
      // A third white LED in series on 12 V.
      {"LedTabSheet",
       [&] {
         setList("LedColorComboBox", 8);
         setText("LedVoltageComboBoxEntry", "12");
         tick("LedLPCheckBox", false);
         tick("LedNormCheckBox", true);
         gtk_spin_button_set_value(GTK_SPIN_BUTTON(W("LedCountSpinEdit")), 2);
       },
       "LedCountSpinEdit", "Up", nullptr,
       "Résistance conseillée 75.0 Ω, Courant 20.0 mA, Puissance dissipée 30.0 mW, "
       "Puissance nominale conseillée ⅛ W, Code couleur violet, vert, noir, or"},
      {"LedTabSheet",
       [&] {
         setList("LedColorComboBox", 1);
         setText("LedVoltageComboBoxEntry", "12");
         tick("LedLPCheckBox", false);
         tick("LedNormCheckBox", true);
         gtk_spin_button_set_value(GTK_SPIN_BUTTON(W("LedCountSpinEdit")), 1);
       },
       "LedColorComboBox", "Down", nullptr,
       "Résistance conseillée 510.0 Ω, Courant 19.6 mA, Puissance dissipée 196.1 mW, "
       "Puissance nominale conseillée ½ W, Code couleur vert, marron, marron, or"},
      {"LedTabSheet", [] {}, "LedVoltageComboBoxEntry", nullptr, "9",
       "Résistance conseillée 360.0 Ω, Courant 19.4 mA, Puissance dissipée 136.1 mW, "
       "Puissance nominale conseillée ½ W, Code couleur orange, bleu, marron, or"},
      {"LedTabSheet", [] {}, "LedLPCheckBox", "space", nullptr,
       "Résistance conseillée 3.6 kΩ, Courant 1.9 mA, Puissance dissipée 13.6 mW, "
       "Puissance nominale conseillée ⅛ W, Code couleur orange, bleu, rouge, or"},
      {"RegulatorTabSheet",
       [&] {
         setList("RegulComboBox", 1);
         tick("CurrentRegulNormCheckBox", true);
         setText("CurrentRegulEdit", "");
       },
       "CurrentRegulEdit", nullptr, "100",
       "Résistance conseillée 56.0 Ω, Courant 94.3 mA, Puissance dissipée 446.4 mW, "
       "Puissance nominale conseillée 1 W"},
      {"RegulatorTabSheet",
       [&] {
         setList("RegulComboBox", 0);
         tick("VoltageRegulNormCheckBox", true);
         setText("VoltageRegulEdit", "9");
         setText("CurrentRegulEdit", "");
       },
       "RegulComboBox", "Down", nullptr,
       "Régulation de tension, Résistance conseillée 820.00 Ω, Tension 9.10 V, "
       "Tension d'entrée minimale 11.10 V, Régulation de courant, Résistance conseillée ---, "
       "Puissance dissipée ---, Puissance nominale conseillée ---"},
      // A "---" left by a limit is followed by its reason, said once for the results it empties.
      {"LedTabSheet",
       [&] {
         setList("LedColorComboBox", 8);
         setText("LedVoltageComboBoxEntry", "12");
         tick("LedLPCheckBox", false);
         tick("LedNormCheckBox", true);
         gtk_spin_button_set_value(GTK_SPIN_BUTTON(W("LedCountSpinEdit")), 3);
       },
       "LedCountSpinEdit", "Up", nullptr,
       "Résistance conseillée ---, la tension ne suffit pas pour 4 LEDs, Courant 20.0 mA, "
       "Puissance dissipée ---, Puissance nominale conseillée ---"},
      // The texts stay "---", the reason changes.
      {"LedTabSheet", [] {}, "LedCountSpinEdit", "Up", nullptr,
       "Résistance conseillée ---, la tension ne suffit pas pour 5 LEDs, Courant 20.0 mA, "
       "Puissance dissipée ---, Puissance nominale conseillée ---"},
      {"LedTabSheet",
       [&] {
         setList("LedColorComboBox", 1);
         gtk_spin_button_set_value(GTK_SPIN_BUTTON(W("LedCountSpinEdit")), 1);
         tick("LedNormCheckBox", false);
       },
       "LedVoltageComboBoxEntry", nullptr, "300",
       "Résistance conseillée 14.9 kΩ, Courant 20.0 mA, Puissance dissipée 6.0 W, "
       "Puissance nominale conseillée ---, plus de 5 W à dissiper : pas de résistance courante"},
      {"RegulatorTabSheet",
       [&] {
         setList("RegulComboBox", 1);
         setText("VoltageRegulEdit", "");
       },
       "VoltageRegulEdit", nullptr, "3",
       "Résistance conseillée ---, la tension doit dépasser les 5 V du régulateur, "
       "Tension d'entrée minimale ---"},
      {"RegulatorTabSheet", [&] { setList("RegulComboBox", 0); }, "VoltageRegulEdit", nullptr, "39",
       "Résistance conseillée 7.50 kΩ, Tension 40.69 V, Tension d'entrée minimale ---, "
       "l'entrée dépasserait les 40 V que supporte le régulateur"},
      {"RegulatorTabSheet", [&] { setList("RegulComboBox", 1); }, "CurrentRegulEdit", nullptr, "4",
       "Résistance conseillée ---, le courant doit dépasser les 5 mA que consomme le régulateur, "
       "Puissance dissipée ---, Puissance nominale conseillée ---"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input);
    ShowPage(c.page);
    c.setUp();
    Focus(W(c.input));
    Pump(50);
    AtkObject* input = gtk_widget_get_accessible(W(c.input));
    std::vector<std::string> heard;
    const gulong handler =
        g_signal_connect(input, "property-change::accessible-description",
                         G_CALLBACK(+[](AtkObject* object, gpointer, std::vector<std::string>* to) {
                           to->emplace_back(atk_object_get_description(object));
                         }),
                         &heard);
    if (c.key) PressKey(c.key);
    if (c.typed) {
      ASSERT_TRUE(ClearFocusedEntry(W(c.input)));
      Type(c.typed);
    }
    EXPECT_TRUE(WaitUntil([&] { return !heard.empty() && heard.back() == c.description; }, 2000))
        << "last description: " << (heard.empty() ? "(none)" : heard.back());
    Pump(100);
    g_signal_handler_disconnect(input, handler);
    EXPECT_EQ(std::string(atk_object_get_description(input)), c.description);
    // One key, one change: all of its results at once.
    if (c.key) {
      EXPECT_EQ(heard, std::vector<std::string>{c.description});
    }
    if (GTK_IS_COMBO_BOX(W(c.input)) && !c.typed) {
      AtkObject* items = gtk_combo_box_get_popup_accessible(GTK_COMBO_BOX(W(c.input)));
      const gint chosen = gtk_combo_box_get_active(GTK_COMBO_BOX(W(c.input)));
      for (gint i = 0; i < atk_object_get_n_accessible_children(items); ++i) {
        AtkObject* item = atk_object_ref_accessible_child(items, i);
        const gchar* description = atk_object_get_description(item);
        EXPECT_EQ(std::string(description ? description : ""), i == chosen ? c.description : "")
            << "item " << i;
        g_object_unref(item);
      }
    }
  }
  // The other tests start from empty regulator entries, and the LED tab as at start-up.
  setText("VoltageRegulEdit", "");
  setText("CurrentRegulEdit", "");
  setText("LedVoltageComboBoxEntry", "12");
  tick("LedNormCheckBox", true);
}

// A result left without a figure by a limit says why, as its tooltip and its accessible
// description; a figure, and a "---" for want of input, say nothing of the kind.
TEST_F(Accessibility, ALimitSaysWhyAndAFigureDoesNot) {
  const auto set = [](const char* id, const char* text) {
    if (GTK_IS_COMBO_BOX(W(id))) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(W(id)), std::stoi(text));
    } else if (GTK_IS_SPIN_BUTTON(W(id))) {
      gtk_spin_button_set_value(GTK_SPIN_BUTTON(W(id)), std::stoi(text));
    } else {
      gtk_entry_set_text(GTK_ENTRY(W(id)), text);
    }
  };
  const struct {
    const char* input;
    const char* value;
    std::vector<std::pair<const char*, std::string>> said;  // result, reason ("": none)
  } kCases[] = {
      {"LedColorComboBox", "8", {{"LedResistorUnitLabel", ""}, {"LedRatingUnitLabel", ""}}},
      {"LedCountSpinEdit",
       "4",
       {{"LedResistorUnitLabel", "la tension ne suffit pas pour 4 LEDs"},
        {"LedCurrentUnitLabel", ""},
        {"LedPowerUnitLabel", "la tension ne suffit pas pour 4 LEDs"},
        {"LedRatingUnitLabel", "la tension ne suffit pas pour 4 LEDs"}}},
      {"LedVoltageComboBoxEntry", "", {{"LedResistorUnitLabel", ""}, {"LedRatingUnitLabel", ""}}},
      {"LedCountSpinEdit", "1", {{"LedResistorUnitLabel", ""}}},
      {"LedVoltageComboBoxEntry",
       "2",
       {{"LedResistorUnitLabel", "la tension ne suffit pas pour la LED"}}},
      {"LedColorComboBox", "1", {{"LedResistorUnitLabel", ""}}},  // red on 2 V: 10.0 Ω
      {"LedVoltageComboBoxEntry",
       "300",
       {{"LedPowerUnitLabel", ""},
        {"LedRatingUnitLabel", "plus de 5 W à dissiper : pas de résistance courante"}}},
      {"LedVoltageComboBoxEntry", "12", {{"LedRatingUnitLabel", ""}}},
      {"RegulComboBox", "1", {{"VoltageRegulResistorUnitLabel", ""}}},
      {"VoltageRegulEdit",
       "5",
       {{"VoltageRegulResistorUnitLabel", "la tension doit dépasser les 5 V du régulateur"},
        {"VoltageRegulInputUnitLabel", ""}}},
      {"VoltageRegulEdit",
       "34",
       {{"VoltageRegulResistorUnitLabel", ""},
        {"VoltageRegulInputUnitLabel",
         "l'entrée dépasserait les 35 V que supporte le régulateur"}}},
      {"CurrentRegulEdit",
       "5",
       {{"CurrentRegulResistorUnitLabel",
         "le courant doit dépasser les 5 mA que consomme le régulateur"},
        {"CurrentRegulRatingUnitLabel",
         "le courant doit dépasser les 5 mA que consomme le régulateur"}}},
      {"RegulComboBox",
       "0",
       {{"CurrentRegulResistorUnitLabel", ""}, {"CurrentRegulRatingUnitLabel", ""}}},
      {"CurrentRegulEdit", "", {{"CurrentRegulResistorUnitLabel", ""}}},
      {"VoltageRegulEdit", "", {{"VoltageRegulResistorUnitLabel", ""}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.value);
    set(c.input, c.value);
    Pump(20);
    for (const auto& [result, reason] : c.said) {
      SCOPED_TRACE(result);
      Base::TGlibString tooltip(gtk_widget_get_tooltip_text(W(result)));
      EXPECT_EQ(tooltip ? tooltip.get() : "", reason);
      const gchar* description = atk_object_get_description(gtk_widget_get_accessible(W(result)));
      EXPECT_EQ(description ? description : "", reason);
      if (!reason.empty()) {
        EXPECT_EQ(LabelText(result), "---");
      }
    }
  }
}

// Tabbing into the tab strip after the page was switched from inside a page announces the
// current tab only, not the one that had the strip's focus before.
TEST_F(Accessibility, TheTabStripAnnouncesOnlyTheCurrentTab) {
  GtkWidget* tabs = W("PageControl");
  const struct {
    const char* key;
    int page;
    const char* tab;
  } kSwitches[] = {{"Next", 1, "Code de rail"}, {"Next", 2, "LEDs"}, {"Prior", 1, "Code de rail"}};
  ShowPage("EchelleTabSheet");
  for (const auto& s : kSwitches) {
    SCOPED_TRACE(s.tab);
    // The strip has had the focus on the page in front; the page is switched from inside it.
    Focus(tabs);
    gtk_widget_child_focus(
        gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs),
                                  gtk_notebook_get_current_page(GTK_NOTEBOOK(tabs))),
        GTK_DIR_TAB_FORWARD);
    Pump(50);
    PressKey(s.key, "Control_L");
    ASSERT_TRUE(
        WaitUntil([&] { return gtk_notebook_get_current_page(GTK_NOTEBOOK(tabs)) == s.page; }));
    // From the page's first control, Shift+Tab goes to the strip.
    gtk_window_set_focus(MainForm->Window(), nullptr);
    gtk_widget_child_focus(gtk_notebook_get_nth_page(GTK_NOTEBOOK(tabs), s.page),
                           GTK_DIR_TAB_FORWARD);
    Pump(50);
    // What the AT-SPI bridge hears: focused states, and the focus tracker's notes.
    static std::vector<std::string> focused;
    focused.clear();
    auto note = [](AtkObject* object) {
      if (atk_object_get_role(object) == ATK_ROLE_PAGE_TAB) focused.push_back(Name(object));
    };
    const guint listener = atk_add_global_event_listener(
        +[](GSignalInvocationHint*, guint count, const GValue* values, gpointer) -> gboolean {
          if (count >= 3 && g_value_get_boolean(&values[2]) &&
              std::string(g_value_get_string(&values[1])) == "focused") {
            AtkObject* object = ATK_OBJECT(g_value_get_object(&values[0]));
            if (atk_object_get_role(object) == ATK_ROLE_PAGE_TAB) focused.push_back(Name(object));
          }
          return TRUE;
        },
        "Gtk:AtkObject:state-change");
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const guint tracker = atk_add_focus_tracker(note);
    G_GNUC_END_IGNORE_DEPRECATIONS
    PressKey("Tab", "Shift_L");
    WaitUntil([&] { return gtk_widget_has_focus(tabs); }, 2000);
    Pump(200);
    atk_remove_global_event_listener(listener);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    atk_remove_focus_tracker(tracker);
    G_GNUC_END_IGNORE_DEPRECATIONS
    EXPECT_TRUE(gtk_widget_has_focus(tabs));
    // The current tab, maybe twice (as focused, and to the focus tracker), and no other.
    focused.erase(std::unique(focused.begin(), focused.end()), focused.end());
    EXPECT_EQ(focused, std::vector<std::string>{s.tab});
  }
  ShowPage("EchelleTabSheet");
}

// A caption or unit whose text changes renames what it names, also when the accessibles exist
// already.
TEST_F(Accessibility, NamesFollowTheirCaptionsAndUnits) {
  AccessiblesById(MainForm->Window());
  const struct {
    const char* changed;                                     // a caption or a unit
    std::vector<std::pair<const char*, const char*>> named;  // control, name with "%s" for text
  } kCases[] = {
      {"ScaleLabel", {{"ScaleComboBox", "%s"}}},
      {"RealRadioButton", {{"RealEdit", "%s, m"}}},
      {"RealUnitLabel", {{"RealEdit", "Réel, %s"}}},
      {"LedVoltageLabel", {{"LedVoltageComboBox", "%s, V"}, {"LedVoltageComboBoxEntry", "%s, V"}}},
      {"CurrentRegulUnitLabel", {{"CurrentRegulEdit", "Courant, %s"}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.changed);
    GtkWidget* changed = W(c.changed);
    const std::string before = GTK_IS_LABEL(changed) ? gtk_label_get_text(GTK_LABEL(changed))
                                                     : gtk_button_get_label(GTK_BUTTON(changed));
    for (const std::string& text : {std::string("Nouveau texte"), before}) {
      if (GTK_IS_LABEL(changed)) {
        gtk_label_set_text(GTK_LABEL(changed), text.c_str());
      } else {
        gtk_button_set_label(GTK_BUTTON(changed), text.c_str());
      }
      for (const auto& [id, pattern] : c.named) {
        std::string expected = Shown(pattern);
        expected.replace(expected.find("%s"), 2, text);
        EXPECT_EQ(Name(gtk_widget_get_accessible(W(id))), expected) << id;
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
       {"VoltageRegulResistorUnitLabel", "VoltageRegulUnitLabel2", "VoltageRegulInputUnitLabel"}},
      {"RegulatorTabSheet",
       "CurrentRegulEdit",
       nullptr,
       "100",
       {"CurrentRegulResistorUnitLabel", "CurrentRegulUnitLabel2", "CurrentRegulPowerUnitLabel",
        "CurrentRegulRatingUnitLabel"}},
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

// Copying the results (Ctrl+Shift+C, whatever control has the focus) is told as a notification
// of the window, each time, though nothing on the screen changes.
TEST_F(Accessibility, CopyingTheResultsIsAnnounced) {
  ShowPage("LedTabSheet");
  Notifications().clear();
  const guint listener =
      atk_add_global_event_listener(RecordNotification, "Gtk:AtkObject:state-change");
  const char* kInputs[] = {"LedColorComboBox", "LedVoltageComboBoxEntry",
                           "LedVoltageComboBoxEntry"};
  std::size_t copies = 0;
  for (const char* input : kInputs) {
    SCOPED_TRACE(input);
    Focus(W(input));
    PressKey("c", "Control_L", "Shift_L");
    ++copies;
    EXPECT_TRUE(WaitUntil([&] { return Notifications().size() >= copies; }, 2000));
  }
  Pump(100);
  atk_remove_global_event_listener(listener);
  EXPECT_EQ(Notifications(), std::vector<std::string>(copies, "notification Résultats copiés"));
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
  // Red on 12 V, whatever the tests before left.
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("LedColorComboBox")), 1);
  gtk_entry_set_text(GTK_ENTRY(W("LedVoltageComboBoxEntry")), "12");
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

// The about window is a dialog named by its title and described by the program's name, version
// and description, which are read with it; its logo is named, its untitled group boxes have no
// name to read, and its link is a link that takes the focus.
TEST_F(Accessibility, AboutWindowIsADialogNamedByItsTitle) {
  AtkObject* dialog = gtk_widget_get_accessible(GTK_WIDGET(AboutForm->Window()));
  std::map<std::string, AtkObject*> tree;
  ASSERT_TRUE(WhileShown(
      ShownAbout, [] { Click(W("AboutButton")); },
      [&] {
        EXPECT_EQ(atk_object_get_role(dialog), ATK_ROLE_DIALOG);
        EXPECT_EQ(Name(dialog), Shown("À propos"));
        EXPECT_STREQ(atk_object_get_description(dialog),
                     "Velmora.qz, 1.1.0.0, Calculatrice pour le modélisme ferroviaire.");
        tree = AccessiblesById(AboutForm->Window());
        PressKey("Escape");
      }));
  const struct {
    const char* id;
    AtkRole role;
    std::string name;
    std::vector<std::string> describes;  // description-for targets
  } kAboutControls[] = {
      {"Logo", ATK_ROLE_ICON, "Velmora.qz", {}},
      {"GroupBox1", ATK_ROLE_PANEL, "", {}},
      {"GroupBox2", ATK_ROLE_PANEL, "", {}},
      {"GroupBox3", ATK_ROLE_PANEL, "", {}},
      {"Label2", ATK_ROLE_LABEL, "Velmora.qz", {"AboutForm"}},
      {"Label3", ATK_ROLE_LABEL, "1.1.0.0", {"AboutForm"}},
      {"DescriptionLabel",
       ATK_ROLE_LABEL,
       "Calculatrice pour le modélisme ferroviaire.",
       {"AboutForm"}},
      {"OkButton", ATK_ROLE_PUSH_BUTTON, "OK", {}},
      {"UrlLabelBox", ATK_ROLE_LINK, std::string(AboutUrl) + "/", {}},
  };
  for (const auto& c : kAboutControls) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(tree.count(c.id)) << "not in the about window's accessibility tree";
    AtkObject* object = tree.at(c.id);
    EXPECT_EQ(atk_object_get_role(object), c.role)
        << atk_role_get_name(atk_object_get_role(object));
    EXPECT_EQ(Name(object), c.name);
    EXPECT_EQ(Targets(object, ATK_RELATION_DESCRIPTION_FOR), c.describes);
  }
  AtkStateSet* link = atk_object_ref_state_set(tree.at("UrlLabelBox"));
  EXPECT_TRUE(atk_state_set_contains_state(link, ATK_STATE_FOCUSABLE));
  g_object_unref(link);
  EXPECT_EQ(Targets(dialog, ATK_RELATION_DESCRIBED_BY),
            (std::vector<std::string>{"DescriptionLabel", "Label2", "Label3"}));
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
