// SPDX-License-Identifier: MIT
// The main window: four calculator tabs, the About and Quit buttons.
#pragma once

#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "app/result_controls.h"
#include "images/resistor_picture.h"
#include "platform/form.h"

class TMainForm : public Platform::TForm {
 public:
  TMainForm();

  // The controls, under their design names.
  GtkButton* QuitButton = nullptr;
  GtkButton* AboutButton = nullptr;
  GtkNotebook* PageControl = nullptr;
  GtkLabel* ScaleLabel = nullptr;
  GtkComboBox* ScaleComboBox = nullptr;
  GtkFrame* GroupBox = nullptr;
  GtkRadioButton* RealRadioButton = nullptr;
  GtkEntry* RealEdit = nullptr;
  GtkLabel* RealUnitLabel = nullptr;
  GtkRadioButton* ReduceRadioButton = nullptr;
  GtkEntry* ReduceEdit = nullptr;
  GtkLabel* ReduceUnitLabel = nullptr;
  GtkComboBox* CodeComboBox = nullptr;
  GtkLabel* HighUnitLabel = nullptr;
  GtkComboBox* LedColorComboBox = nullptr;
  GtkComboBox* LedVoltageComboBox = nullptr;
  GtkToggleButton* LedLPCheckBox = nullptr;
  GtkToggleButton* LedNormCheckBox = nullptr;
  GtkSpinButton* LedCountSpinEdit = nullptr;
  GtkLabel* LedResistorUnitLabel = nullptr;
  GtkLabel* LedCurrentUnitLabel = nullptr;
  GtkImage* LedBandsImage = nullptr;
  GtkComboBox* RegulComboBox = nullptr;
  GtkEntry* VoltageRegulEdit = nullptr;
  GtkToggleButton* VoltageRegulNormCheckBox = nullptr;
  GtkLabel* VoltageRegulResistorUnitLabel = nullptr;
  GtkLabel* VoltageRegulUnitLabel2 = nullptr;
  GtkEntry* CurrentRegulEdit = nullptr;
  GtkToggleButton* CurrentRegulNormCheckBox = nullptr;
  GtkLabel* CurrentRegulResistorUnitLabel = nullptr;
  GtkLabel* CurrentRegulUnitLabel2 = nullptr;

  void Translate();

  // Handlers, bound by name from the description.
  void FormCreate();
  void EditKeyPress(GObject* sender, char32_t& key);
  void ScaleChange(GObject* sender);
  void RealRadioButtonChange(GObject* sender);
  void ReduceRadioButtonChange(GObject* sender);
  void CodeChange(GObject* sender);
  void LedChange(GObject* sender);
  void RegulChange(GObject* sender);
  void AboutClick(GObject* sender);
  void QuitButtonClick(GObject* sender);

  // The scale converter's direction: false while the real size is typed.
  bool IsReduceMode() const { return ReduceMode; }

  // Each tab's result controls, found from its result table; the other results of the LED tab
  // (power, rating, bands) have no field of their own.
  TResultControls<Calculators::TScaleResult> ScaleResults{Results::kScaleTab};
  TResultControls<Calculators::TRailResult> RailResults{Results::kRailTab};
  TResultControls<Calculators::TLedResult> LedResults{Results::kLedTab};
  TResultControls<Calculators::TRegulatorResult> RegulatorResults{Results::kRegulatorTab};

  // The handler table, for the test that checks it against the description.
  static const Platform::THandlerBinding kHandlers[];
  static const std::size_t kHandlerCount;

 protected:
  void Loaded() override;
  void ScaleChanged() override;
  void DoCreate() override { FormCreate(); }

 private:
  // Shows these bands in LedBandsImage (none: a blank picture).
  void ShowBands(const std::optional<Images::TBands>& bands);
  void PaintBands();
  static void BandsImageMapped(GtkWidget* image, gpointer form);

  bool ReduceMode = false;
  // The bands LedBandsImage shows. Its resistor is drawn, at the image's size, when the LED page
  // is first shown (a start-up that never shows it never draws it); from then on the picture is
  // repainted whenever the bands change.
  std::optional<Images::TBands> Bands;
  std::optional<Images::TResistorPicture> BandsPicture;
};

extern TMainForm* MainForm;
