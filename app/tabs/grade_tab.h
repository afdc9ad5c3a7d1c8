// SPDX-License-Identifier: MIT
// The grade tab ("Pente"): the grade of a ramp from its length and rise, or the rise for a
// grade, and the grade of a helix from its radius and rise per turn.
#pragma once

#include <gtk/gtk.h>

#include "app/tabs/grade_table.h"
#include "app/tabs/tab.h"

namespace Tabs {

class TGradeTab : public TTabOf<Results::TGradeTabResult> {
 public:
  TGradeTab();
  // Its rows of the window's handler table.
  static Results::TList<Platform::THandlerBinding> Handlers();

  // The controls the handler reads, under their design names.
  GtkEntry* GradeLengthEdit = nullptr;
  GtkToggleButton* GradePercentRadioButton = nullptr;
  GtkEntry* GradeRiseEdit = nullptr;
  GtkEntry* GradePercentEdit = nullptr;
  GtkEntry* HelixRadiusEdit = nullptr;
  GtkEntry* HelixRiseEdit = nullptr;

  // Handler, bound by name from the window's description: every entry and both radio buttons.
  void GradeChange(GObject* sender);

  void Create() override;

 protected:
  void Loaded(const Platform::TForm& form) override;
};

}  // namespace Tabs
