// SPDX-License-Identifier: MIT
// Forms: windows read from GtkBuilder descriptions compiled into the program, with their
// handlers bound by name through one table per form class, and each handler run inside the
// guard that turns an escaping exception into the general error report.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"
#include "platform/form_registry.h"
#include "platform/layout.h"
#include "platform/widget_type.h"

namespace Platform {

class TForm;

// What a form needs of whoever made it (the application): which form is the main one, whose
// window modal forms are shown over, and the end of the program when the main form's window
// goes, after which no form shows. A form made without one is a window on its own.
class TFormOwner {
 public:
  virtual TForm* MainForm() const = 0;
  virtual void Terminate() = 0;
  virtual bool Terminated() const = 0;

 protected:
  ~TFormOwner() = default;
};

// One row of a form class's handler table: the name used in the description, and a thunk that
// calls the member function. Notify handlers take the sender; key handlers also the typed
// character, which they may replace, or set to NUL to drop the key press.
struct THandlerBinding {
  const char* name;
  void (*notify)(TForm* form, GObject* sender);
  void (*keyPress)(TForm* form, GObject* sender, char32_t& key);
};

template <class T, void (T::*Method)(GObject*)>
void NotifyThunk(TForm* form, GObject* sender) {
  (static_cast<T*>(form)->*Method)(sender);
}

template <class T, void (T::*Method)(GObject*, char32_t&)>
void KeyPressThunk(TForm* form, GObject* sender, char32_t& key) {
  (static_cast<T*>(form)->*Method)(sender, key);
}

// clang-format off
#define VELMORA_NOTIFY_HANDLER(Class, Method) \
  Platform::THandlerBinding { #Method, &Platform::NotifyThunk<Class, &Class::Method>, nullptr }
#define VELMORA_KEY_HANDLER(Class, Method) \
  Platform::THandlerBinding { #Method, nullptr, &Platform::KeyPressThunk<Class, &Class::Method> }
// clang-format on

class TForm {
 public:
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  // Reads the description, then runs the form's creation code (FormCreate and the like).
  void Create();
  // The owner the form reports to; set before Create.
  void SetOwner(TFormOwner* owner) { owner_ = owner; }

  // Scales the form again from its design, after the desktop's resolution or font changed, and
  // keeps it within the screen again if it was shown: as when it was read, keeping what its
  // controls hold (texts, choices, the page in front, the focus). A shown window stays centred
  // where it was centred, or where the user put it while it still fits on the screen there.
  void FollowDesktop();

  // Null once the window has been destroyed (by another X client, say) until it is read anew.
  GtkWindow* Window() const { return window_; }
  // The factor the form's designed pixels are multiplied by (1 at 96 dpi with a 10-point font).
  double Scale() const { return scale_; }
  const std::string& ClassName() const { return className_; }

  // The object of the description with this id; aborts the program when it is missing, since
  // that is a build fault, not a run-time condition.
  GObject* Find(const char* id) const;
  // The control with this id as a W; aborts the program, naming the control and both kinds,
  // when it is of another kind (a description changed without its code).
  template <class W>
  W* Get(const char* id) const {
    // A C instance cast, as GTK's own cast macros do, once the type is checked.
    return reinterpret_cast<W*>(FindOfType(id, TWidgetType<W>::Get()));
  }

  // Shows the form as a normal window, centred on first show; the first show also keeps it
  // within the screen's work area, with its texts as written by then. Nothing once the owner
  // has terminated the program.
  void Show();
  // Shows the form modally over the main form and returns once it is hidden (at once when it
  // is already being shown so, or the program is ending). A form whose window was destroyed is
  // read anew first.
  void ShowModal();
  // Hides the form; a modal showing ends.
  void Close();
  // Ends a modal showing without hiding the form (the program is ending).
  void EndModal();

  struct TConnection;  // a bound handler: the form and its table row

 protected:
  // windowId: the id of the form's window in its description (the form's design name).
  TForm(std::string className, std::string windowId, const THandlerBinding* handlers,
        std::size_t handlerCount);

  // Called once the description is read and its handlers bound.
  virtual void Loaded() {}
  // Called after Loaded, and again each time the form's scale changes: what is drawn at the
  // form's scale beyond its description (pictures, button styles).
  virtual void ScaleChanged() {}
  // The form's creation event.
  virtual void DoCreate() {}
  // The form's show event: runs each time the form is about to be shown, before its controls
  // are fitted to their texts on the first showing.
  virtual void DoShow() {}

 private:
  GObject* FindOfType(const char* id, GType type) const;
  bool IsMainForm() const { return owner_ && owner_->MainForm() == this; }

  static void ConnectSignal(GtkBuilder* builder, GObject* object, const gchar* signalName,
                            const gchar* handlerName, GObject* connectObject, GConnectFlags flags,
                            gpointer userData);

  static gboolean DeleteEvent(GtkWidget* widget, GdkEvent* event, gpointer form);
  static void Hidden(GtkWidget* widget, gpointer form);
  static void Destroyed(GtkWidget* widget, gpointer form);
  static gboolean Configured(GtkWidget* widget, GdkEventConfigure* event, gpointer form);
  // Drops what is left of a destroyed window and reads the description again.
  void Recreate();

  TFormOwner* owner_ = nullptr;
  std::string className_;
  std::string windowId_;
  const THandlerBinding* handlers_;
  std::size_t handlerCount_;
  Base::TObjectRef<GtkBuilder> builder_;
  GtkWindow* window_ = nullptr;
  Base::TGlibMainLoop modalLoop_;  // set while a modal showing runs
  double scale_ = 1;
  TLayout layout_;       // scaled to the desktop and kept within the screen
  bool fitted_ = false;  // kept within the screen, done before the first show
  // Where the window was last sent, until it is shown at that size: read from the screen
  // before, a place would be the one the window is leaving.
  TPlace asked_;
  gulong hideHandler_ = 0;
  gulong destroyHandler_ = 0;
};

}  // namespace Platform
