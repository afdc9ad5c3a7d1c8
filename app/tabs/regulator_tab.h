// SPDX-License-Identifier: MIT
// The regulator tab ("Régulateurs"): the resistor that makes an LM317 or a 78xx a voltage
// source or a current source, and what it really gives.
#pragma once

#include <gtk/gtk.h>

#include "app/tabs/tab.h"
#include "calculators/regulator.h"

namespace Tabs {

class TRegulatorTab : public TTabOf<Calculators::TRegulatorResult> {
 public:
  TRegulatorTab();
  // Its rows of the window's handler table.
  static Results::TList<Platform::THandlerBinding> Handlers();

  // The controls, under their design names.
  GtkComboBox* RegulComboBox = nullptr;
  GtkEntry* VoltageRegulEdit = nullptr;
  GtkToggleButton* VoltageRegulNormCheckBox = nullptr;
  GtkLabel* VoltageRegulResistorUnitLabel = nullptr;
  GtkLabel* VoltageRegulUnitLabel2 = nullptr;
  GtkEntry* CurrentRegulEdit = nullptr;
  GtkToggleButton* CurrentRegulNormCheckBox = nullptr;
  GtkLabel* CurrentRegulResistorUnitLabel = nullptr;
  GtkLabel* CurrentRegulUnitLabel2 = nullptr;

  // Handler, bound by name from the window's description.
  void RegulChange(GObject* sender);

  void Create() override;

 protected:
  void Loaded(const Platform::TForm& form) override;
};

}  // namespace Tabs
