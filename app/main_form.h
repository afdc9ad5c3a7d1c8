// SPDX-License-Identifier: MIT
// The main window: its calculator tabs, the About and Quit buttons.
#pragma once

#include <vector>

#include <gtk/gtk.h>

#include "app/tabs/tabbed_form.h"
#include "platform/form.h"

// Its tabs are the units of the list of tabs (app/tabs/tab_list.cpp), reached through Tabs()
// and Tab<T>().
class TMainForm : public Tabs::TTabbedForm {
 public:
  TMainForm();

  // The controls around the tabs, under their design names.
  GtkButton* QuitButton = nullptr;
  GtkButton* AboutButton = nullptr;
  GtkNotebook* PageControl = nullptr;

  void Translate();

  // Handlers, bound by name from the description; each tab binds its own.
  void FormCreate();
  void EditKeyPress(GObject* sender, char32_t& key);
  void AboutClick(GObject* sender);
  void QuitButtonClick(GObject* sender);

  // The handler table, the window's own rows and its tabs', for the test that checks it
  // against the description.
  static const std::vector<Platform::THandlerBinding>& Handlers();

 protected:
  void Loaded() override;
  void ScaleChanged() override;
  void DoCreate() override { FormCreate(); }
};

extern TMainForm* MainForm;
