// SPDX-License-Identifier: MIT
// The rail code tab ("Code de rail"): the rail height a rail code stands for.
#pragma once

#include <gtk/gtk.h>

#include "app/tabs/tab.h"
#include "calculators/rail_code.h"

namespace Tabs {

class TRailTab : public TTabOf<Calculators::TRailResult> {
 public:
  TRailTab();
  // Its rows of the window's handler table.
  static Results::TList<Platform::THandlerBinding> Handlers();

  // The controls, under their design names.
  GtkComboBox* CodeComboBox = nullptr;
  GtkLabel* HighUnitLabel = nullptr;

  // Handler, bound by name from the window's description.
  void CodeChange(GObject* sender);

  void Create() override;

 protected:
  void Loaded(const Platform::TForm& form) override;
};

}  // namespace Tabs
