// The about window.
#include "about/about_form.h"

TAboutForm* AboutForm = nullptr;

namespace {
const Platform::TFormRegistration kRegistration("TAboutForm", "/velmora/about/about_form.ui");
}  // namespace

const Platform::THandlerBinding TAboutForm::kHandlers[] = {{"", nullptr, nullptr}};
const std::size_t TAboutForm::kHandlerCount = 0;

TAboutForm::TAboutForm() : TForm("TAboutForm", "AboutForm", kHandlers, kHandlerCount) {}
