// SPDX-License-Identifier: MIT
// The application object over GTK 2.
#include "platform/application.h"

#include <clocale>
#include <cstdio>

#include <pango/pangocairo.h>

#include "platform/layout_scale.h"
#include "platform/lost_windows.h"

namespace Platform {

TApplication Application;

bool TApplication::Initialize(int* argc, char*** argv) {
  g_set_application_name(title_.c_str());
  if (!gtk_init_check(argc, argv)) {
    std::fprintf(stderr,
                 "%s needs an X display, and none could be opened (DISPLAY=%s).\n"
                 "Start it from a graphical session, or headless under a virtual display:\n"
                 "  xvfb-run -a scripts/run\n",
                 title_.c_str(), g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "unset");
    return false;
  }
  TolerateWindowsLostToOtherClients();
  // gtk_init took the number format from the locale; our own numbers never depend on it, and
  // anything else in the process should not either.
  std::setlocale(LC_NUMERIC, "C");
  // Creating the font map starts loading the font configuration on a thread of its own, and the
  // first text measured waits for it. Started here, it loads while the windows are read rather
  // than after. Not earlier: it parses numbers through the C library's locale, which must no
  // longer change under it.
  pango_cairo_font_map_get_default();
  FollowDesktopText(
      [](gpointer application) { static_cast<TApplication*>(application)->FollowDesktop(); }, this);
  return true;
}

void TApplication::FollowDesktop() {
  for (const std::unique_ptr<TForm>& form : forms_) form->FollowDesktop();
}

void TApplication::CreateForm(const std::string& className) {
  if (!CreateRegisteredForm(className))
    g_error("no form class %s is registered", className.c_str());
}

TForm* TApplication::FindForm(const std::string& className) const {
  for (const std::unique_ptr<TForm>& form : forms_) {
    if (form->ClassName() == className) return form.get();
  }
  return nullptr;
}

int TApplication::Run() {
  if (terminated_) return 0;
  if (terminateWhenIdle_) {
    g_idle_add(
        [](gpointer) -> gboolean {
          gtk_main_quit();
          return FALSE;
        },
        nullptr);
  } else if (mainForm_) {
    mainForm_->Show();
  }
  running_ = true;
  gtk_main();
  running_ = false;
  return 0;
}

void TApplication::Terminate() {
  if (running_ && !terminated_) {
    gtk_main_quit();
    // The event loop ends only once every modal showing inside it has returned.
    for (const std::unique_ptr<TForm>& form : forms_) form->EndModal();
  }
  terminated_ = true;
}

void TApplication::TerminateWhenIdle() {
  terminateWhenIdle_ = true;
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) forms_.pop_back();
  mainForm_ = nullptr;
}

}  // namespace Platform
