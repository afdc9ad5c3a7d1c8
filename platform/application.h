// SPDX-License-Identifier: MIT
// The application object: title, toolkit start, creation of the windows, event loop, end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "platform/form.h"
#include "platform/unique_instance.h"

namespace Platform {

class TApplication : public TFormOwner {
 public:
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::string& Title() const { return title_; }

  // Starts the toolkit. Returns false, with a plain message on stderr, when there is no display.
  // From then on every form follows the desktop's resolution and font.
  bool Initialize(int* argc, char*** argv);

  // Creates a form: ref is assigned before the form's own creation code runs, so that code may
  // use it. The first form created is the main form; the application owns every form.
  template <class T>
  void CreateForm(T*& ref) {
    auto owned = std::make_unique<T>();
    T* form = owned.get();
    forms_.push_back(std::move(owned));
    ref = form;
    if (!mainForm_) mainForm_ = form;
    form->SetOwner(this);
    form->Create();
  }

  // Creates the form registered under className (see TFormRegistration) in the same way;
  // aborts when none is, since that is a build fault.
  void CreateForm(const std::string& className);

  // The form of that class, if one was created; forms show each other through it without
  // depending on each other's code.
  TForm* FindForm(const std::string& className) const;

  // Makes this the one copy of the program for this user on the X server, under identifier
  // (see TUniqueInstance). Returns false when another copy holds it: that copy's main window has
  // been asked forward, and this one should end without showing anything (TerminateWhenIdle).
  // The identifier is held until Terminate.
  bool HoldUniqueInstance(const std::string& identifier);

  // Shows the main form, centred, and runs the event loop until Terminate, which a destroyed
  // main form's window calls too. Returns the exit status: 0, however the loop ended.
  int Run();

  // Ends the program: every window goes and the unique instance is released at once, then the
  // event loop ends once the current event has been handled. The toolkit may still hand the
  // clipboard over to a clipboard manager as the loop ends, unseen; no form shows meanwhile.
  void Terminate() override;
  bool Terminated() const override { return terminated_; }

  // Ends the program at its first idle moment without showing any window (a second copy).
  void TerminateWhenIdle();
  bool TerminateRequested() const { return terminateWhenIdle_; }

  TForm* MainForm() const override { return mainForm_; }
  GtkWindow* MainFormWindow() const { return mainForm_ ? mainForm_->Window() : nullptr; }

  // Destroys every form (in reverse order of creation).
  void DestroyForms();

  // Scales and fits every form again from its design (the desktop's text changed).
  void FollowDesktop();

 private:
  std::string title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  std::unique_ptr<TUniqueInstance> uniqueInstance_;
  bool terminateWhenIdle_ = false;
  bool terminated_ = false;
  bool running_ = false;
};

extern TApplication Application;

}  // namespace Platform
