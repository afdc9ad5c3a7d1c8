// SPDX-License-Identifier: MIT
// Start-up: the application object, the two windows, the event loop.
#include "about/about_form.h"
#include "app/main_form.h"
#include "platform/application.h"

int main(int argc, char** argv) {
  using Platform::Application;
  Application.SetTitle("Velmora.qz");
  if (!Application.Initialize(&argc, &argv)) return 1;
  Application.CreateForm(MainForm);
  Application.CreateForm(AboutForm);
  const int status = Application.Run();
  Application.DestroyForms();
  return status;
}
