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

bool TApplication::HoldUniqueInstance(const std::string& identifier) {
  if (uniqueInstance_) return true;
  auto guard = std::make_unique<TUniqueInstance>(identifier);
  if (!guard->Register()) return false;
  uniqueInstance_ = std::move(guard);
  return true;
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
    // Shown, so it has a window that a later copy can ask forward.
    if (uniqueInstance_) uniqueInstance_->Publish(MainFormWindow());
  }
  running_ = true;
  gtk_main();
  running_ = false;
  return 0;
}

void TApplication::Terminate() {
  if (running_ && !terminated_) {
    // As the loop ends, the toolkit offers the clipboard to a clipboard manager and waits for
    // it, up to ten seconds when the manager does not answer, handling events meanwhile. Before
    // that, the user sees the program gone, and a start of it runs: the windows are hidden and
    // no form shows again (Terminated), and the identifier is given up.
    for (const std::unique_ptr<TForm>& form : forms_) {
      // The event loop ends only once every modal showing inside it has returned.
      form->EndModal();
      form->Close();
    }
    uniqueInstance_.reset();
    gdk_flush();
    gtk_main_quit();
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
