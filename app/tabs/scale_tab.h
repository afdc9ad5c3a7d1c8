// SPDX-License-Identifier: MIT
// The scale tab ("Échelle"): a length between its real size and its model size, at one of the
// model scales.
#pragma once

#include <gtk/gtk.h>

#include "app/tabs/tab.h"
#include "calculators/scale.h"

namespace Tabs {

class TScaleTab : public TTabOf<Calculators::TScaleResult> {
 public:
  TScaleTab();
  // Its rows of the window's handler table.
  static Results::TList<Platform::THandlerBinding> Handlers();

  // The controls, under their design names.
  GtkLabel* ScaleLabel = nullptr;
  GtkComboBox* ScaleComboBox = nullptr;
  GtkFrame* GroupBox = nullptr;
  GtkRadioButton* RealRadioButton = nullptr;
  GtkEntry* RealEdit = nullptr;
  GtkLabel* RealUnitLabel = nullptr;
  GtkRadioButton* ReduceRadioButton = nullptr;
  GtkEntry* ReduceEdit = nullptr;
  GtkLabel* ReduceUnitLabel = nullptr;

  // Handlers, bound by name from the window's description.
  void ScaleChange(GObject* sender);
  void RealRadioButtonChange(GObject* sender);
  void ReduceRadioButtonChange(GObject* sender);

  // The converter's direction: false while the real size is typed.
  bool IsReduceMode() const { return ReduceMode; }

  void Translate() override;
  void Create() override;

 protected:
  void Loaded(const Platform::TForm& form) override;

 private:
  bool ReduceMode = false;
};

}  // namespace Tabs
