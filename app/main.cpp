// SPDX-License-Identifier: MIT
// Start-up: the application object, the two windows, the event loop.
#include "app/main_form.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  using Platform::Application;
  Application.SetTitle("Velmora.qz");
  if (!Application.Initialize(&argc, &argv)) return 1;
  Application.CreateForm(MainForm);
  // By class name: the about window's code is linked in whole and registers itself.
  Application.CreateForm("TAboutForm");
  const int status = Application.Run();
  Application.DestroyForms();
  return status;
}
