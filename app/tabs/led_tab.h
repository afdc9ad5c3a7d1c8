// SPDX-License-Identifier: MIT
// The LED tab ("LEDs"): the series resistor for LEDs of a colour on a supply, the current,
// the resistor's power, the rating to buy and its colour bands.
#pragma once

#include <optional>

#include <gtk/gtk.h>

#include "app/tabs/tab.h"
#include "calculators/led.h"
#include "images/resistor_picture.h"

namespace Tabs {

class TLedTab : public TTabOf<Calculators::TLedResult> {
 public:
  TLedTab();
  // Its rows of the window's handler table.
  static Results::TList<Platform::THandlerBinding> Handlers();

  // The controls, under their design names.
  GtkComboBox* LedColorComboBox = nullptr;
  GtkComboBox* LedVoltageComboBox = nullptr;
  GtkToggleButton* LedLPCheckBox = nullptr;
  GtkToggleButton* LedNormCheckBox = nullptr;
  GtkSpinButton* LedCountSpinEdit = nullptr;
  GtkLabel* LedResistorUnitLabel = nullptr;
  GtkLabel* LedCurrentUnitLabel = nullptr;
  GtkImage* LedBandsImage = nullptr;

  // Handler, bound by name from the window's description.
  void LedChange(GObject* sender);

  void ScaleChanged() override;
  void Create() override;

 protected:
  void Loaded(const Platform::TForm& form) override;

 private:
  // Shows these bands in LedBandsImage (none: a blank picture).
  void ShowBands(const std::optional<Images::TBands>& bands);
  void PaintBands();
  static void BandsImageMapped(GtkWidget* image, gpointer tab);
  static gint LedCountInput(GtkSpinButton* spin, gdouble* value, gpointer tab);

  // The LEDs in series the tab computes with: the count field's text while it is one, else the
  // last count it held.
  int LedCount = 1;

  // The bands LedBandsImage shows. Its resistor is drawn, at the image's size, when the LED page
  // is first shown (a start-up that never shows it never draws it); from then on the picture is
  // repainted whenever the bands change.
  std::optional<Images::TBands> Bands;
  std::optional<Images::TResistorPicture> BandsPicture;
};

}  // namespace Tabs
