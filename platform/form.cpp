// SPDX-License-Identifier: MIT
// Forms read from compiled-in GtkBuilder descriptions; handlers bound through a table and run
// inside the guard.
#include "platform/form.h"

#include <cstring>
#include <memory>

#include "platform/controls.h"
#include "platform/error_report.h"
#include "platform/layout_scale.h"
#include "platform/widget_names.h"

namespace Platform {

struct TForm::TConnection {
  TForm* form;
  const THandlerBinding* binding;
};

namespace {

// A typed character reaches the key handler; keys that type nothing, and shortcuts with Ctrl,
// Alt or Super held (Ctrl+V arrives as "v"), pass untouched.
gboolean HandleKey(TForm* form, const THandlerBinding& binding, GObject* sender,
                   const GdkEventKey* event) {
  if (!event) return FALSE;
  constexpr guint kShortcutMods =
      GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
  if (event->state & kShortcutMods) return FALSE;
  const gunichar typed = gdk_keyval_to_unicode(event->keyval);
  if (typed == 0) return FALSE;
  char32_t key = typed;
  Guarded([&] { binding.keyPress(form, sender, key); });
  if (key == typed) return FALSE;
  if (key != 0 && GTK_IS_EDITABLE(sender)) {
    // The handler replaced the character: insert the replacement as typing would.
    GtkEditable* editable = GTK_EDITABLE(sender);
    gchar utf8[8] = {};
    const gint length = g_unichar_to_utf8(static_cast<gunichar>(key), utf8);
    gtk_editable_delete_selection(editable);
    gint position = gtk_editable_get_position(editable);
    gtk_editable_insert_text(editable, utf8, length, &position);
    gtk_editable_set_position(editable, position);
  }
  return TRUE;
}

void MarshalHandler(GClosure* closure, GValue* returnValue, guint paramCount, const GValue* params,
                    gpointer, gpointer) {
  auto* connection = static_cast<const TForm::TConnection*>(closure->data);
  GObject* sender =
      paramCount > 0 ? static_cast<GObject*>(g_value_peek_pointer(&params[0])) : nullptr;
  gboolean handled = FALSE;
  if (connection->binding->keyPress) {
    const GdkEventKey* event =
        paramCount > 1 ? static_cast<const GdkEventKey*>(g_value_get_boxed(&params[1])) : nullptr;
    handled = HandleKey(connection->form, *connection->binding, sender, event);
  } else {
    Guarded([&] { connection->binding->notify(connection->form, sender); });
  }
  if (returnValue && G_VALUE_HOLDS_BOOLEAN(returnValue)) g_value_set_boolean(returnValue, handled);
}

// A window manager may minimise a modal form although the form asks for close only (openbox
// offers it for every window), and takes the form's owner down with it: nothing of the program
// would be left on screen. A modal showing that is minimised ends as a close does, and the
// owner comes back. Bringing the form straight back instead would undo what the user asked for.
struct TModalShowing {
  TForm* form;
  bool minimised;
};

gboolean ModalStateChanged(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* showing = static_cast<TModalShowing*>(data);
  if (event->changed_mask & event->new_window_state & GDK_WINDOW_STATE_ICONIFIED &&
      !showing->minimised) {
    showing->minimised = true;
    showing->form->Close();
  }
  return FALSE;
}

}  // namespace

TForm::TForm(std::string className, std::string windowId, const THandlerBinding* handlers,
             std::size_t handlerCount)
    : className_(std::move(className)),
      windowId_(std::move(windowId)),
      handlers_(handlers),
      handlerCount_(handlerCount) {}

TForm::~TForm() {
  if (window_) {
    g_signal_handler_disconnect(window_, destroyHandler_);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void TForm::Create() {
  const std::string xml = FormDescription(className_);
  if (xml.empty()) g_error("no form description registered for %s", className_.c_str());
  builder_.reset(gtk_builder_new());
  GError* error = nullptr;
  if (!gtk_builder_add_from_string(builder_.get(), xml.data(), xml.size(), &error)) {
    g_error("form description of %s: %s", className_.c_str(), error->message);
  }
  const Base::TGlibSList objects(gtk_builder_get_objects(builder_.get()));
  for (GSList* item = objects.get(); item; item = item->next) NameWidget(G_OBJECT(item->data));
  gtk_builder_connect_signals_full(builder_.get(), &TForm::ConnectSignal, this);
  window_ = GTK_WINDOW(Find(windowId_.c_str()));
  layout_.Adopt(window_);
  scale_ = layout_.Scale(window_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&TForm::DeleteEvent), this);
  destroyHandler_ = g_signal_connect(window_, "destroy", G_CALLBACK(&TForm::Destroyed), this);
  asked_ = {};
  g_signal_connect(window_, "configure-event", G_CALLBACK(&TForm::Configured), this);
  Loaded();
  ScaleChanged();
  Guarded([this] { DoCreate(); });
}

// Run from the main loop, whose C code no exception may cross.
void TForm::FollowDesktop() {
  if (!window_) return;
  Guarded([this] {
    const TPlace place =
        asked_.shown && gtk_widget_get_mapped(GTK_WIDGET(window_)) ? asked_ : ReadPlace(window_);
    layout_.Restore();
    scale_ = layout_.Scale(window_);
    ScaleChanged();
    if (fitted_) layout_.Fit(window_);
    GtkRequisition size{};
    gtk_widget_size_request(GTK_WIDGET(window_), &size);
    const TPlace asked = KeepPlace(window_, place, size.width, size.height);
    if (asked.shown) asked_ = asked;
  });
}

void TForm::ConnectSignal(GtkBuilder*, GObject* object, const gchar* signalName,
                          const gchar* handlerName, GObject*, GConnectFlags flags,
                          gpointer userData) {
  auto* form = static_cast<TForm*>(userData);
  const THandlerBinding* binding = nullptr;
  for (std::size_t i = 0; i < form->handlerCount_; ++i) {
    if (std::strcmp(form->handlers_[i].name, handlerName) == 0) binding = &form->handlers_[i];
  }
  if (!binding)
    g_error("%s: handler %s is not in the handler table", form->className_.c_str(), handlerName);
  if (binding->keyPress && GTK_IS_COMBO_BOX(object)) {
    // An editable list's keys are typed into its entry, which handles them itself.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(object));
    if (child && GTK_IS_ENTRY(child)) object = G_OBJECT(child);
  }
  // Called from the toolkit's C code: an allocation failing here must not unwind through it.
  Guarded([&] {
    // The closure owns its connection: both go when the window's controls go, so a window read
    // anew leaves nothing of the old one behind.
    auto connection = std::make_unique<TConnection>(TConnection{form, binding});
    GClosure* closure = g_closure_new_simple(sizeof(GClosure), connection.get());
    g_closure_add_finalize_notifier(closure, connection.release(), [](gpointer data, GClosure*) {
      delete static_cast<TConnection*>(data);
    });
    g_closure_set_marshal(closure, MarshalHandler);
    g_signal_connect_closure(object, signalName, closure, (flags & G_CONNECT_AFTER) != 0);
  });
}

GObject* TForm::Find(const char* id) const {
  GObject* object = builder_ ? gtk_builder_get_object(builder_.get(), id) : nullptr;
  if (!object) g_error("%s has no object %s", className_.c_str(), id);
  return object;
}

GObject* TForm::FindOfType(const char* id, GType type) const {
  GObject* object = Find(id);
  if (!G_TYPE_CHECK_INSTANCE_TYPE(object, type)) {
    g_error("%s: control %s is a %s, not a %s", className_.c_str(), id, G_OBJECT_TYPE_NAME(object),
            g_type_name(type));
  }
  return object;
}

void TForm::Show() {
  // The program is ending, perhaps waiting on a clipboard manager: a window now would keep it.
  if (owner_ && owner_->Terminated()) return;
  if (!window_) Recreate();
  Guarded([this] { DoShow(); });
  // Fitted when first shown, after the creation and show code have written its texts: a
  // window never shown (the about window until asked for, both windows of a second copy) then
  // never loads the fonts its texts need. Measuring the about window's title at start-up cost
  // 7 % of the instructions to the first window.
  if (!fitted_) {
    fitted_ = true;
    layout_.Fit(window_);
  }
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

void TForm::ShowModal() {
  // Reached again while it shows (an assistive technology presses buttons that a modal grab
  // keeps from the mouse), a second loop would outlive the first showing.
  if (modalLoop_) {
    if (window_) gtk_window_present(window_);
    return;
  }
  if (owner_ && owner_->Terminated()) return;
  if (!window_) Recreate();
  TForm* mainForm = owner_ ? owner_->MainForm() : nullptr;
  GtkWindow* owner = mainForm ? mainForm->Window() : nullptr;
  if (owner && owner != window_) gtk_window_set_transient_for(window_, owner);
  gtk_window_set_modal(window_, TRUE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  modalLoop_.reset(g_main_loop_new(nullptr, FALSE));
  hideHandler_ = g_signal_connect(window_, "hide", G_CALLBACK(&TForm::Hidden), this);
  TModalShowing showing{this, false};
  const gulong stateHandler =
      g_signal_connect(window_, "window-state-event", G_CALLBACK(ModalStateChanged), &showing);
  Show();
  g_main_loop_run(modalLoop_.get());
  // A window destroyed meanwhile took its handlers with it.
  if (window_) {
    g_signal_handler_disconnect(window_, stateHandler);
    g_signal_handler_disconnect(window_, hideHandler_);
  }
  hideHandler_ = 0;
  modalLoop_.reset();
  if (showing.minimised && window_) {
    // Hidden while minimised, the window would open minimised at its next showing.
    gtk_window_deiconify(window_);
    if (owner && owner != window_) gtk_window_present(owner);
  }
}

void TForm::Close() {
  if (window_) gtk_widget_hide(GTK_WIDGET(window_));
}

void TForm::EndModal() {
  if (modalLoop_) g_main_loop_quit(modalLoop_.get());
}

void TForm::Recreate() {
  builder_.reset();
  fitted_ = false;
  Create();
}

gboolean TForm::DeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  // The window is never destroyed from its title bar: the main form ends the program, any
  // other form is hidden and shown again next time.
  if (form->IsMainForm()) {
    form->owner_->Terminate();
  } else {
    form->Close();
  }
  return TRUE;
}

void TForm::Hidden(GtkWidget*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  form->asked_ = {};  // shown again, it is placed anew
  form->EndModal();
}

// Destroyed by other means than the form's own end: another X client's XDestroyWindow (GTK
// then destroys the widget), or code that destroys it. The main form ends the program, as a
// close does; any other form ends its modal showing and is read anew when next shown.
gboolean TForm::Configured(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  const TPlace& asked = form->asked_;
  if (!asked.shown || event->width != asked.clientWidth || event->height != asked.clientHeight)
    return FALSE;
  // The size alone may be the one the window had before: the frame must be there too.
  GdkRectangle frame;
  gdk_window_get_frame_extents(event->window, &frame);
  if (frame.x == asked.frame.x && frame.y == asked.frame.y) form->asked_ = {};
  return FALSE;
}

void TForm::Destroyed(GtkWidget*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  form->window_ = nullptr;
  form->layout_.Forget();
  form->EndModal();
  if (form->IsMainForm()) form->owner_->Terminate();
}

}  // namespace Platform
