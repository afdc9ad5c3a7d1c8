// SPDX-License-Identifier: MIT
// The LED tab: reads colour, supply, count and boxes, runs the LED calculator, writes its
// results and draws the bands.
#include "app/tabs/led_tab.h"

#include "accessibility/accessibles.h"
#include "accessibility/captions.h"
#include "app/entry_rules.h"
#include "app/tabs/led_table.h"
#include "app/tabs/tabbed_form.h"
#include "base/glib_ptr.h"
#include "calculators/led_power.h"
#include "platform/controls.h"
#include "platform/error_report.h"
#include "texts/declarations.h"

namespace Tabs {
namespace {

constexpr TFocusChain kFocusChains[] = {
    {"LedTabSheet",
     {"LedColorComboBox", "LedVoltageComboBox", "LedCountSpinEdit", "LedLPCheckBox",
      "LedNormCheckBox"}},
};

const Platform::THandlerBinding kHandlers[] = {
    VELMORA_TAB_HANDLER(TLedTab, LedChange),
};

}  // namespace

TLedTab::TLedTab() : TTabOf(Results::kLedTab, Results::ListOf(kFocusChains)) {}

Results::TList<Platform::THandlerBinding> TLedTab::Handlers() {
  return Results::ListOf(kHandlers);
}

void TLedTab::Loaded(const Platform::TForm& form) {
  LedColorComboBox = form.Get<GtkComboBox>("LedColorComboBox");
  LedVoltageComboBox = form.Get<GtkComboBox>("LedVoltageComboBox");
  LedLPCheckBox = form.Get<GtkToggleButton>("LedLPCheckBox");
  LedNormCheckBox = form.Get<GtkToggleButton>("LedNormCheckBox");
  LedCountSpinEdit = form.Get<GtkSpinButton>("LedCountSpinEdit");
  LedResistorUnitLabel = form.Get<GtkLabel>("LedResistorUnitLabel");
  LedCurrentUnitLabel = form.Get<GtkLabel>("LedCurrentUnitLabel");
  LedBandsImage = form.Get<GtkImage>("LedBandsImage");

  Platform::PaintRule(GTK_WIDGET(form.Find("LedPanel")), GTK_WIDGET(form.Window()));
  Bands.reset();
  BandsPicture.reset();
  g_signal_connect(LedBandsImage, "map", G_CALLBACK(BandsImageMapped), this);
  LedCount = 1;
  g_signal_connect(LedCountSpinEdit, "input", G_CALLBACK(LedCountInput), this);
  // The bands' picture is named by their words, as a picture that says something, not an icon
  // (the toolkit's role for every picture).
  Accessibility::SetCaption(GTK_WIDGET(LedBandsImage), ResultControls().Control("LedBandsLabel"));
  Accessibility::DeclareRole(GTK_WIDGET(LedBandsImage), ATK_ROLE_IMAGE);
  Platform::OneTabStopForEditableList(LedVoltageComboBox);
}

// The bands at the size of their box, which the layout has scaled: a picture that starts
// blank, drawn again at once if the bands were drawn already.
void TLedTab::ScaleChanged() {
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

// The first results, then the colour list in the interface's language: only the entries' texts
// change; the selection stays where it is.
void TLedTab::Create() {
  LedChange(nullptr);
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
}

void TLedTab::LedChange(GObject*) {
  const EntryRules::TReading reading =
      EntryRules::ReadNumber(gtk_entry_get_text(ComboEntry(LedVoltageComboBox)));
  const int colour = gtk_combo_box_get_active(LedColorComboBox);
  const long double supply = reading.special ? 0.0L : reading.value;
  const bool lowPower = IsTicked(LedLPCheckBox);
  const bool e24 = IsTicked(LedNormCheckBox);
  // The count follows its text as it is typed; a text that is not a count yet keeps it.
  GtkAdjustment* counts = gtk_spin_button_get_adjustment(LedCountSpinEdit);
  if (const std::optional<int> typed =
          EntryRules::ReadCount(gtk_entry_get_text(GTK_ENTRY(LedCountSpinEdit)),
                                static_cast<int>(gtk_adjustment_get_lower(counts)),
                                static_cast<int>(gtk_adjustment_get_upper(counts)))) {
    LedCount = *typed;
  }
  const Calculators::TLedResult result =
      Calculators::ComputeLed(colour, supply, lowPower, e24, LedCount);
  ResultControls().Show(result);
  // The bands drawn, as their words say them.
  ShowBands(result.Bands.valid ? Calculators::FourBandCode(result.Bands.value) : std::nullopt);
}

void TLedTab::ShowBands(const std::optional<Images::TBands>& bands) {
  if (bands == Bands) return;
  Bands = bands;
  if (BandsPicture) PaintBands();
}

void TLedTab::PaintBands() {
  GdkPixbuf* picture = gtk_image_get_pixbuf(LedBandsImage);
  BandsPicture->Paint(Bands, gdk_pixbuf_get_pixels(picture), gdk_pixbuf_get_rowstride(picture));
  gtk_widget_queue_draw(GTK_WIDGET(LedBandsImage));
}

void TLedTab::BandsImageMapped(GtkWidget* image, gpointer tab) {
  Platform::Guarded([&] {
    auto* self = static_cast<TLedTab*>(tab);
    if (self->BandsPicture) return;
    GdkPixbuf* picture = gtk_image_get_pixbuf(GTK_IMAGE(image));
    self->BandsPicture.emplace(gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture));
    self->PaintBands();
  });
}

// The count field's text read as it is left (Tab, Return, an arrow, a click elsewhere), in
// place of the toolkit's reading, which makes 1 of any text that is not a number.
gint TLedTab::LedCountInput(GtkSpinButton* spin, gdouble* value, gpointer tab) {
  GtkAdjustment* counts = gtk_spin_button_get_adjustment(spin);
  *value = gtk_adjustment_get_value(counts);
  Platform::Guarded([&] {
    auto* self = static_cast<TLedTab*>(tab);
    *value = EntryRules::CountWhenLeft(gtk_entry_get_text(GTK_ENTRY(spin)), self->LedCount,
                                       static_cast<int>(gtk_adjustment_get_lower(counts)),
                                       static_cast<int>(gtk_adjustment_get_upper(counts)));
  });
  return TRUE;
}

}  // namespace Tabs
