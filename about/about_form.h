// The about window: logo, name, version, description and the link to the maker's site.
#pragma once

#include "platform/form.h"

class TAboutForm : public Platform::TForm {
 public:
  TAboutForm();

  static const Platform::THandlerBinding kHandlers[];
  static const std::size_t kHandlerCount;
};

extern TAboutForm* AboutForm;
