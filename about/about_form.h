// SPDX-License-Identifier: MIT
// The about window: logo, name, version, description and the link to the maker's site.
#pragma once

#include <gtk/gtk.h>

#include "platform/form.h"

// The maker's web site, opened by the link (set at build time by VELMORA_ABOUT_URL).
extern const char* const AboutUrl;

class TAboutForm : public Platform::TForm {
 public:
  TAboutForm();

  // The controls, under their design names.
  GtkFrame* GroupBox1 = nullptr;
  GtkFrame* GroupBox2 = nullptr;
  GtkFrame* GroupBox3 = nullptr;
  GtkButton* OkButton = nullptr;
  GtkLabel* UrlLabel = nullptr;
  GtkImage* Logo = nullptr;
  GtkLabel* Label2 = nullptr;
  GtkEventBox* Panel1 = nullptr;
  GtkLabel* Label3 = nullptr;
  GtkLabel* DescriptionLabel = nullptr;

  // Writes the caption, name, version and description; the caption and the description are
  // read from the interface texts at that moment.
  void Translate(GObject* sender = nullptr);

  // Handlers, bound by name from the description.
  void FormActivate(GObject* sender);
  void UrlLabelClick(GObject* sender);

  // The handler table, for the test that checks it against the description.
  static const Platform::THandlerBinding kHandlers[];
  static const std::size_t kHandlerCount;

 protected:
  void Loaded() override;
  void ScaleChanged() override;
  void DoShow() override;
};

extern TAboutForm* AboutForm;
