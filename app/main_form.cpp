// SPDX-License-Identifier: MIT
// The main window: reads its controls, runs the calculators, writes their results.
#include "app/main_form.h"

#include <array>
#include <vector>

#include <gdk/gdkkeysyms.h>

#include "accessibility/accessibles.h"
#include "accessibility/announcements.h"
#include "accessibility/captions.h"
#include "accessibility/tab_focus.h"
#include "app/entry_rules.h"
#include "app/result_tables.h"
#include "base/glib_ptr.h"
#include "calculators/led.h"
#include "calculators/led_power.h"
#include "calculators/rail_code.h"
#include "calculators/regulator.h"
#include "calculators/scale.h"
#include "images/images.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/error_report.h"
#include "texts/declarations.h"
#include "texts/translation.h"

TMainForm* MainForm = nullptr;

extern "C" GResource* main_form_get_resource();

namespace {

const Platform::TFormRegistration kRegistration("TMainForm", main_form_get_resource,
                                                "/velmora/app/main_form.ui");

// Keyboard focus order inside each container, as the tab orders say.
struct TFocusChain {
  const char* container;
  std::array<const char*, 5> children;
};
constexpr TFocusChain kFocusChains[] = {
    {"MainFormClient", {"QuitButton", "AboutButton", "PageControl", nullptr}},
    {"EchelleTabSheet", {"GroupBox", "ScaleComboBox", nullptr, nullptr}},
    {"GroupBoxClient", {"RealEdit", "ReduceEdit", "RealRadioButton", "ReduceRadioButton"}},
    {"CodeTabSheet", {"CodeComboBox", nullptr, nullptr, nullptr}},
    {"LedTabSheet",
     {"LedColorComboBox", "LedVoltageComboBox", "LedCountSpinEdit", "LedLPCheckBox",
      "LedNormCheckBox"}},
    {"RegulatorTabSheet",
     {"RegulComboBox", "CurrentRegulGroupBox", "VoltageRegulGroupBox", nullptr}},
    {"VoltageRegulGroupBoxClient",
     {"VoltageRegulNormCheckBox", "VoltageRegulEdit", nullptr, nullptr}},
    {"CurrentRegulGroupBoxClient",
     {"CurrentRegulNormCheckBox", "CurrentRegulEdit", nullptr, nullptr}},
};

// A tab's inputs and results as a screen reader meets them, from its result table: named by
// their captions (and units), each input announcing the results it changes.
template <class TResult>
void AnnounceTab(const Platform::TForm& form, const Results::TTab<TResult>& tab) {
  auto widget = [&form](const char* id) { return id ? GTK_WIDGET(form.Find(id)) : nullptr; };
  auto captioned = [&widget](const Results::TPlace& place) {
    return Accessibility::TCaptioned{widget(place.control), widget(place.caption),
                                     widget(place.unit), widget(place.group)};
  };
  std::vector<Accessibility::TCaptioned> inputs;
  for (const Results::TPlace& input : tab.inputs) inputs.push_back(captioned(input));
  std::vector<Accessibility::TCaptioned> results;
  for (const Results::TRow<TResult>& row : tab.results) results.push_back(captioned(row.place));
  Accessibility::AnnounceResults(inputs, results);
}

// Ctrl+Page Down and Ctrl+Page Up switch tabs from anywhere in the window. The tabs' own keys
// work only while the focus is on the tabs or inside a page, not on Quit or About, and a spin
// button takes them for its own ends (its last and first values).
gboolean SwitchTabsByKeys(GtkWidget* window, GdkEventKey* event, gpointer pageControl) {
  if ((event->state & gtk_accelerator_get_default_mod_mask()) != GDK_CONTROL_MASK) return FALSE;
  int step = 0;
  if (event->keyval == GDK_KEY_Page_Down || event->keyval == GDK_KEY_KP_Page_Down) step = 1;
  if (event->keyval == GDK_KEY_Page_Up || event->keyval == GDK_KEY_KP_Page_Up) step = -1;
  GtkWidget* pages = GTK_WIDGET(pageControl);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
  const bool pagesTakeIt = focus && !GTK_IS_SPIN_BUTTON(focus) &&
                           (focus == pages || gtk_widget_is_ancestor(focus, pages));
  if (step == 0 || pagesTakeIt) return FALSE;
  gboolean switched = FALSE;
  g_signal_emit_by_name(pages, "change-current-page", step, &switched);
  return TRUE;
}

constexpr char kFirstFocusGiven[] = "velmora-first-focus-given";

bool FirstFocusGiven(GtkWidget* window) {
  return g_object_get_data(G_OBJECT(window), kFirstFocusGiven) != nullptr;
}

// Gives the focus to the first control of the page in front, unless the user has put it
// somewhere already.
gboolean FocusFirstInput(gpointer form) {
  auto* mainForm = static_cast<TMainForm*>(form);
  GtkWindow* window = mainForm->Window();
  if (!window || gtk_window_get_focus(window)) return FALSE;
  Accessibility::ReportActiveAgain(window);
  GtkNotebook* pages = mainForm->PageControl;
  GtkWidget* page = gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages));
  if (page) gtk_widget_child_focus(page, GTK_DIR_TAB_FORWARD);
  return FALSE;
}

// GTK puts the focus on the first control of the window (Quit) when it is shown: it is taken
// back until the window is active, so that the window's activation reaches assistive technology
// before any control's focus.
void UnfocusUntilActive(GtkWidget* window, gpointer) {
  if (!FirstFocusGiven(window)) gtk_window_set_focus(GTK_WINDOW(window), nullptr);
}

// The first activation gives the focus, from an idle moment: by then the toolkit has reported
// the activation itself. A screen reader that has only just met the program takes a moment to
// read that report; a focus given at once can come first and the window's title is never
// spoken, so with assistive technology the focus waits a little (not noticeable at the
// keyboard).
void FocusFirstInputWhenActive(GObject* window, GParamSpec*, gpointer form) {
  if (FirstFocusGiven(GTK_WIDGET(window)) || !gtk_window_is_active(GTK_WINDOW(window))) return;
  g_object_set_data(window, kFirstFocusGiven, GINT_TO_POINTER(1));
  constexpr guint kScreenReaderPauseMs = 300;
  if (Accessibility::Loaded()) {
    g_timeout_add_full(G_PRIORITY_HIGH_IDLE, kScreenReaderPauseMs, FocusFirstInput, form, nullptr);
  } else {
    g_idle_add_full(G_PRIORITY_HIGH_IDLE, FocusFirstInput, form, nullptr);
  }
}

// The results of the tab in front as the window shows them, for copying: each result's text
// with its unit, named by its caption; a result that shows nothing is left out, as a screen
// reader leaves it out.
std::vector<Platform::TCopyable> ShownResults(const TMainForm& form) {
  GtkNotebook* pages = form.PageControl;
  GObject* front = G_OBJECT(gtk_notebook_get_nth_page(pages, gtk_notebook_get_current_page(pages)));
  std::vector<Platform::TCopyable> copyable;
  const auto add = [&](const auto& results) {
    if (form.Find(results.Tab().page) != front) return;
    for (const TShownResult& shown : results.Shown()) {
      if (shown.text.empty()) continue;
      copyable.push_back({shown.control, shown.caption,
                          shown.unit.empty() ? shown.text : shown.text + ' ' + shown.unit});
    }
  };
  add(form.ScaleResults);
  add(form.RailResults);
  add(form.LedResults);
  add(form.RegulatorResults);
  return copyable;
}

GtkEntry* ComboEntry(GtkComboBox* combo) {
  return GTK_ENTRY(gtk_bin_get_child(GTK_BIN(combo)));
}

bool IsTicked(GtkToggleButton* box) {
  return gtk_toggle_button_get_active(box) != FALSE;
}

using Platform::SetText;

}  // namespace

const Platform::THandlerBinding TMainForm::kHandlers[] = {
    VELMORA_KEY_HANDLER(TMainForm, EditKeyPress),
    VELMORA_NOTIFY_HANDLER(TMainForm, ScaleChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, RealRadioButtonChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, ReduceRadioButtonChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, CodeChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, LedChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, RegulChange),
    VELMORA_NOTIFY_HANDLER(TMainForm, AboutClick),
    VELMORA_NOTIFY_HANDLER(TMainForm, QuitButtonClick),
};
const std::size_t TMainForm::kHandlerCount = std::size(TMainForm::kHandlers);

TMainForm::TMainForm() : TForm("TMainForm", "MainForm", kHandlers, kHandlerCount) {}

void TMainForm::Loaded() {
  QuitButton = Get<GtkButton>("QuitButton");
  AboutButton = Get<GtkButton>("AboutButton");
  PageControl = Get<GtkNotebook>("PageControl");
  ScaleLabel = Get<GtkLabel>("ScaleLabel");
  ScaleComboBox = Get<GtkComboBox>("ScaleComboBox");
  GroupBox = Get<GtkFrame>("GroupBox");
  RealRadioButton = Get<GtkRadioButton>("RealRadioButton");
  RealEdit = Get<GtkEntry>("RealEdit");
  RealUnitLabel = Get<GtkLabel>("RealUnitLabel");
  ReduceRadioButton = Get<GtkRadioButton>("ReduceRadioButton");
  ReduceEdit = Get<GtkEntry>("ReduceEdit");
  ReduceUnitLabel = Get<GtkLabel>("ReduceUnitLabel");
  CodeComboBox = Get<GtkComboBox>("CodeComboBox");
  HighUnitLabel = Get<GtkLabel>("HighUnitLabel");
  LedColorComboBox = Get<GtkComboBox>("LedColorComboBox");
  LedVoltageComboBox = Get<GtkComboBox>("LedVoltageComboBox");
  LedLPCheckBox = Get<GtkToggleButton>("LedLPCheckBox");
  LedNormCheckBox = Get<GtkToggleButton>("LedNormCheckBox");
  LedCountSpinEdit = Get<GtkSpinButton>("LedCountSpinEdit");
  LedResistorUnitLabel = Get<GtkLabel>("LedResistorUnitLabel");
  LedCurrentUnitLabel = Get<GtkLabel>("LedCurrentUnitLabel");
  LedBandsImage = Get<GtkImage>("LedBandsImage");
  RegulComboBox = Get<GtkComboBox>("RegulComboBox");
  VoltageRegulEdit = Get<GtkEntry>("VoltageRegulEdit");
  VoltageRegulNormCheckBox = Get<GtkToggleButton>("VoltageRegulNormCheckBox");
  VoltageRegulResistorUnitLabel = Get<GtkLabel>("VoltageRegulResistorUnitLabel");
  VoltageRegulUnitLabel2 = Get<GtkLabel>("VoltageRegulUnitLabel2");
  CurrentRegulEdit = Get<GtkEntry>("CurrentRegulEdit");
  CurrentRegulNormCheckBox = Get<GtkToggleButton>("CurrentRegulNormCheckBox");
  CurrentRegulResistorUnitLabel = Get<GtkLabel>("CurrentRegulResistorUnitLabel");
  CurrentRegulUnitLabel2 = Get<GtkLabel>("CurrentRegulUnitLabel2");
  ScaleResults.Find(*this);
  RailResults.Find(*this);
  LedResults.Find(*this);
  RegulatorResults.Find(*this);

  GtkWidget* window = GTK_WIDGET(Window());
  Platform::RestrictFrame(Window(), Platform::TFrameButtons::kMinimiseAndClose);
  Platform::PaintRule(GTK_WIDGET(Find("LedPanel")), window);
  Platform::PaintRule(GTK_WIDGET(Find("RegulatorPanel")), window);
  Bands.reset();
  BandsPicture.reset();
  g_signal_connect(LedBandsImage, "map", G_CALLBACK(BandsImageMapped), this);
  for (const TFocusChain& chain : kFocusChains) {
    Base::TGlibList children;
    for (const char* child : chain.children) {
      if (child) children.reset(g_list_append(children.release(), Find(child)));
    }
    gtk_container_set_focus_chain(GTK_CONTAINER(Find(chain.container)), children.get());
  }
  g_signal_connect(window, "key-press-event", G_CALLBACK(SwitchTabsByKeys), PageControl);
  AnnounceTab(*this, Results::kScaleTab);
  AnnounceTab(*this, Results::kRailTab);
  AnnounceTab(*this, Results::kLedTab);
  AnnounceTab(*this, Results::kRegulatorTab);
  // The bands' picture is named by their words, as a picture that says something, not an icon
  // (the toolkit's role for every picture).
  Accessibility::SetCaption(GTK_WIDGET(LedBandsImage), LedResults.Control("LedBandsLabel"));
  Accessibility::DeclareRole(GTK_WIDGET(LedBandsImage), ATK_ROLE_IMAGE);
  Platform::OneTabStopForEditableList(LedVoltageComboBox);
  Platform::EnableCopying(
      Window(), {[this] { return ShownResults(*this); }, "Copier", "Copier les résultats",
                 [](GtkWidget* focus) { Accessibility::Announce(focus, "Résultats copiés"); }});
  Accessibility::AnnounceCurrentTabOnly(PageControl);
  // The window opens with the focus on the first control of the page in front, never on Quit,
  // where Enter would end the program. It is given once the window is active, so that a screen
  // reader hears the window (its title) before the control.
  g_signal_connect_after(window, "show", G_CALLBACK(UnfocusUntilActive), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(FocusFirstInputWhenActive), this);

  // A second copy still builds both windows, but shows nothing and ends when first idle.
  if (!Platform::Application.HoldUniqueInstance("Sorvane"))
    Platform::Application.TerminateWhenIdle();
}

// The pictures at the window's scale, each button's picture at its distance from the caption,
// and the bands at the size of their box, which the layout has scaled: a picture that starts
// blank, drawn again at once if the bands were drawn already.
void TMainForm::ScaleChanged() {
  Platform::SetPicture(Get<GtkImage>("QuitButtonImage"), Images::kQuitButtonImage,
                       Images::kQuitButtonImage2x, Scale());
  Platform::SetPicture(Get<GtkImage>("AboutButtonImage"), Images::kAboutButtonImage,
                       Images::kAboutButtonImage2x, Scale());
  Platform::UseImageButtonStyle(QuitButton, Scale());
  Platform::UseImageButtonStyle(AboutButton, Scale());
  int bandsWidth = 0;
  int bandsHeight = 0;
  gtk_widget_get_size_request(GTK_WIDGET(LedBandsImage), &bandsWidth, &bandsHeight);
  const Base::TObjectRef<GdkPixbuf> bands(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, bandsWidth, bandsHeight));
  gdk_pixbuf_fill(bands.get(), 0);
  gtk_image_set_from_pixbuf(LedBandsImage, bands.get());
  if (!BandsPicture) return;
  BandsPicture.emplace(bandsWidth, bandsHeight);
  PaintBands();
}

void TMainForm::FormCreate() {
  ApplyLanguageCatalogues();
  Translate();
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), TRUE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), FALSE);
  ReduceMode = false;
  ScaleChange(nullptr);
  CodeChange(nullptr);
  LedChange(nullptr);
  RegulChange(nullptr);
  // Only the entries' texts change; the selection stays where it is.
  GtkListStore* colors = GTK_LIST_STORE(gtk_combo_box_get_model(LedColorComboBox));
  GtkTreeIter row;
  gboolean more = gtk_tree_model_get_iter_first(GTK_TREE_MODEL(colors), &row);
  for (std::size_t i = Declarations::kIrLedString; i <= Declarations::kWhiteLedString && more;
       ++i) {
    const std::string& text = Declarations::Text(static_cast<Declarations::TextIndex>(i));
    gchar* shown = nullptr;
    gtk_tree_model_get(GTK_TREE_MODEL(colors), &row, 0, &shown, -1);
    const Base::TGlibString owned(shown);
    if (!shown || text != shown) gtk_list_store_set(colors, &row, 0, text.c_str(), -1);
    more = gtk_tree_model_iter_next(GTK_TREE_MODEL(colors), &row);
  }
  Calculators::FillRegulatorTable();
}

void TMainForm::Translate() {
  using namespace Declarations;
  SetText(Window(), Text(kMainFormTitle));
  SetText(ScaleLabel, Text(kScaleString));
  SetText(GroupBox, Text(kResultString));
  SetText(GTK_BUTTON(RealRadioButton), Text(kRealString));
  SetText(RealUnitLabel, Text(kRealUnitString));
  SetText(GTK_BUTTON(ReduceRadioButton), Text(kReduceString));
  SetText(ReduceUnitLabel, Text(kReduceUnitString));
  SetText(AboutButton, Text(kAboutString));
  SetText(QuitButton, Text(kQuitString));
}

void TMainForm::EditKeyPress(GObject*, char32_t& key) {
  key = EntryRules::FilterKey(key);
}

void TMainForm::ScaleChange(GObject*) {
  const int index = gtk_combo_box_get_active(ScaleComboBox);
  GtkEntry* typed = ReduceMode ? ReduceEdit : RealEdit;
  const EntryRules::TReading reading = EntryRules::ReadNumber(gtk_entry_get_text(typed));
  const long double value = reading.special ? 0.0L : reading.value;
  ScaleResults.Show(Calculators::ScaleConvert(index, ReduceMode, value));
}

// Each radio handler applies its own direction: the button gaining the check reports last.
void TMainForm::RealRadioButtonChange(GObject*) {
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), TRUE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), FALSE);
  ReduceMode = false;
}

void TMainForm::ReduceRadioButtonChange(GObject*) {
  gtk_widget_set_sensitive(GTK_WIDGET(RealEdit), FALSE);
  gtk_widget_set_sensitive(GTK_WIDGET(ReduceEdit), TRUE);
  ReduceMode = true;
}

void TMainForm::CodeChange(GObject*) {
  RailResults.Show(Calculators::RailHeight(gtk_combo_box_get_active(CodeComboBox)));
}

void TMainForm::LedChange(GObject*) {
  const EntryRules::TReading reading =
      EntryRules::ReadNumber(gtk_entry_get_text(ComboEntry(LedVoltageComboBox)));
  const int colour = gtk_combo_box_get_active(LedColorComboBox);
  const long double supply = reading.special ? 0.0L : reading.value;
  const bool lowPower = IsTicked(LedLPCheckBox);
  const bool e24 = IsTicked(LedNormCheckBox);
  const int count = gtk_spin_button_get_value_as_int(LedCountSpinEdit);
  const Calculators::TLedResult result =
      Calculators::ComputeLed(colour, supply, lowPower, e24, count);
  LedResults.Show(result);
  // The bands drawn, as their words say them.
  ShowBands(result.Bands.valid ? Calculators::FourBandCode(result.Bands.value) : std::nullopt);
}

void TMainForm::ShowBands(const std::optional<Images::TBands>& bands) {
  if (bands == Bands) return;
  Bands = bands;
  if (BandsPicture) PaintBands();
}

void TMainForm::PaintBands() {
  GdkPixbuf* picture = gtk_image_get_pixbuf(LedBandsImage);
  BandsPicture->Paint(Bands, gdk_pixbuf_get_pixels(picture), gdk_pixbuf_get_rowstride(picture));
  gtk_widget_queue_draw(GTK_WIDGET(LedBandsImage));
}

void TMainForm::BandsImageMapped(GtkWidget* image, gpointer form) {
  Platform::Guarded([&] {
    auto* self = static_cast<TMainForm*>(form);
    if (self->BandsPicture) return;
    GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(image));
    self->BandsPicture.emplace(gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture));
    self->PaintBands();
  });
}

void TMainForm::RegulChange(GObject*) {
  const int index = gtk_combo_box_get_active(RegulComboBox);
  const Calculators::TRegulatorData data = Calculators::SelectRegulator(index);
  // The voltage group is written before the current entry is read: a bad current text leaves
  // fresh voltage results beside the old current results.
  const EntryRules::TReading volts = EntryRules::ReadNumber(gtk_entry_get_text(VoltageRegulEdit));
  RegulatorResults.Show(Calculators::ComputeVoltageGroup(
                            index, data, volts.special ? std::nullopt : std::optional(volts.value),
                            IsTicked(VoltageRegulNormCheckBox)),
                        "VoltageRegulGroupBox");
  const EntryRules::TReading milliamps =
      EntryRules::ReadNumber(gtk_entry_get_text(CurrentRegulEdit));
  RegulatorResults.Show(Calculators::ComputeCurrentGroup(
                            data, milliamps.special ? std::nullopt : std::optional(milliamps.value),
                            IsTicked(CurrentRegulNormCheckBox)),
                        "CurrentRegulGroupBox");
}

// The about window is found by its class name: the main window does not depend on its code.
void TMainForm::AboutClick(GObject*) {
  if (Platform::TForm* about = Platform::Application.FindForm("TAboutForm")) about->ShowModal();
}

void TMainForm::QuitButtonClick(GObject*) {
  Platform::Application.Terminate();
}
