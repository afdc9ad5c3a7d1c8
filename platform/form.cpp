// SPDX-License-Identifier: MIT
// Forms read from compiled-in GtkBuilder descriptions, handlers bound through a table.
#include "platform/form.h"

#include <cstring>
#include <map>

#include <gdk/gdkkeysyms.h>

#include "platform/application.h"
#include "platform/error_report.h"

namespace Platform {
namespace {

// Function-local so that registrations from any translation unit's static initialisers find
// it constructed.
struct TDescriptionSource {
  GResource* (*bundle)();
  std::string path;
  void (*create)();
};

std::map<std::string, TDescriptionSource>& Registry() {
  static std::map<std::string, TDescriptionSource> registry;
  return registry;
}

// Accessible ids. Every control carries its design name as its accessible id, where screen
// readers and end-to-end tests find it. Nothing asks for a control's accessible unless assistive
// technology does, and making one costs: for the two windows, about 1 % of the start-up without
// an accessibility module, 7 % with gail. So an accessible is named when it is first made. For
// each widget type the forms use, the factory registered for it (gail's, or ATK's inert no-op
// one) is wrapped by one that makes the accessible through it, then sets the id.
struct TNamingFactory {
  AtkObjectFactory parent;
};
struct TNamingFactoryClass {
  AtkObjectFactoryClass parent;
};

// The factory wrapped for each widget type: an instance of its own (the registry frees the one
// it made when its type is replaced), or null for ATK's no-op objects.
std::map<GType, AtkObjectFactory*>& WrappedFactories() {
  static std::map<GType, AtkObjectFactory*> factories;
  return factories;
}

AtkObject* CreateNamedAccessible(GObject* object) {
  AtkObjectFactory* wrapped = nullptr;
  for (GType type = G_OBJECT_TYPE(object); type; type = g_type_parent(type)) {
    const auto found = WrappedFactories().find(type);
    if (found != WrappedFactories().end()) {
      wrapped = found->second;
      break;
    }
  }
  AtkObject* accessible = wrapped ? atk_object_factory_create_accessible(wrapped, object)
                                  : atk_no_op_object_new(object);
  const gchar* id =
      GTK_IS_BUILDABLE(object) ? gtk_buildable_get_name(GTK_BUILDABLE(object)) : nullptr;
  if (accessible && id) atk_object_set_accessible_id(accessible, id);
  return accessible;
}

GType AccessibleType() { return ATK_TYPE_OBJECT; }

GType NamingFactoryType() {
  static const GType type = g_type_register_static_simple(
      ATK_TYPE_OBJECT_FACTORY, "VelmoraNamingAccessibleFactory", sizeof(TNamingFactoryClass),
      [](gpointer klass, gpointer) {
        AtkObjectFactoryClass* factory = ATK_OBJECT_FACTORY_CLASS(klass);
        factory->create_accessible = CreateNamedAccessible;
        factory->get_accessible_type = AccessibleType;
      },
      sizeof(TNamingFactory), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

void NameAccessiblesOfType(GType type) {
  if (WrappedFactories().count(type)) return;
  AtkRegistry* registry = atk_get_default_registry();
  const GType current = atk_registry_get_factory_type(registry, type);
  // Inherited from a wrapped parent type: already named, through the parent's factory.
  if (current == NamingFactoryType()) return;
  WrappedFactories()[type] = current == G_TYPE_INVALID
                                 ? nullptr
                                 : ATK_OBJECT_FACTORY(g_object_new(current, nullptr));
  atk_registry_set_factory_type(registry, type, NamingFactoryType());
}

// Carries a handler's design name to the widget and to assistive technology.
void NameWidget(GObject* object) {
  if (!GTK_IS_WIDGET(object)) return;
  const gchar* id = gtk_buildable_get_name(GTK_BUILDABLE(object));
  if (!id) return;
  GtkWidget* widget = GTK_WIDGET(object);
  gtk_widget_set_name(widget, id);
  NameAccessiblesOfType(G_OBJECT_TYPE(object));
  // An accessible already made (GTK keeps it under this key) is named at once.
  if (auto* made = static_cast<AtkObject*>(g_object_get_data(object, "gtk-accessible-object"))) {
    atk_object_set_accessible_id(made, id);
  }
}

// A control of a GtkFixed that its text or the theme makes larger than its designed box would be
// clipped: a list shows its item cut in half, a label loses its last letter. Such controls grow
// to their natural size, keeping their box's centre (lists, vertically) or its anchored edge
// (labels: the left edge, or the right one for right-aligned text).
void FitToContent(GtkWidget* widget) {
  if (!GTK_IS_COMBO_BOX(widget) && !GTK_IS_LABEL(widget)) return;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (!parent || !GTK_IS_FIXED(parent)) return;
  int width = 0;
  int height = 0;
  gtk_widget_get_size_request(widget, &width, &height);
  if (width <= 0 || height <= 0) return;
  // A widget's own requisition is its natural size; the size set on it only overrides what its
  // parent is told. Read that way, the measurement stays valid for the window's first layout,
  // where a list would otherwise measure all its items once more.
  GtkRequisition told{};
  gtk_widget_size_request(widget, &told);
  GtkRequisition natural{};
  gtk_widget_get_requisition(widget, &natural);
  int x = 0;
  int y = 0;
  gtk_container_child_get(GTK_CONTAINER(parent), widget, "x", &x, "y", &y, nullptr);
  if (GTK_IS_COMBO_BOX(widget) && natural.height > height) {
    y -= (natural.height - height) / 2;
    height = natural.height;
  } else if (GTK_IS_LABEL(widget) && natural.width > width) {
    gfloat xalign = 0;
    gtk_misc_get_alignment(GTK_MISC(widget), &xalign, nullptr);
    if (xalign > 0.5f) x -= natural.width - width;
    width = natural.width;
  } else {
    return;
  }
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_move(GTK_FIXED(parent), widget, x, y);
}

void FitChildrenToContent(GtkWidget* widget) {
  FitToContent(widget);
  if (!GTK_IS_CONTAINER(widget) || GTK_IS_COMBO_BOX(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c; c = c->next) FitChildrenToContent(GTK_WIDGET(c->data));
  g_list_free(children);
}

}  // namespace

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

void MarshalHandler(GClosure* closure, GValue* returnValue, guint paramCount,
                    const GValue* params, gpointer, gpointer) {
  auto* connection = static_cast<const TForm::TConnection*>(closure->data);
  GObject* sender = paramCount > 0 ? static_cast<GObject*>(g_value_peek_pointer(&params[0]))
                                   : nullptr;
  gboolean handled = FALSE;
  if (connection->binding->keyPress) {
    const GdkEventKey* event =
        paramCount > 1 ? static_cast<const GdkEventKey*>(g_value_get_boxed(&params[1]))
                       : nullptr;
    handled = HandleKey(connection->form, *connection->binding, sender, event);
  } else {
    Guarded([&] { connection->binding->notify(connection->form, sender); });
  }
  if (returnValue && G_VALUE_HOLDS_BOOLEAN(returnValue)) g_value_set_boolean(returnValue, handled);
}

}  // namespace

TFormRegistration::TFormRegistration(const char* className, GResource* (*bundle)(),
                                     const char* resourcePath, void (*create)()) {
  Registry()[className] = TDescriptionSource{bundle, resourcePath, create};
}

bool CreateRegisteredForm(const std::string& className) {
  const auto found = Registry().find(className);
  if (found == Registry().end() || !found->second.create) return false;
  found->second.create();
  return true;
}

std::string FormDescription(const std::string& className) {
  const auto found = Registry().find(className);
  if (found == Registry().end()) return {};
  GBytes* bytes = g_resource_lookup_data(found->second.bundle(), found->second.path.c_str(),
                                         G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (!bytes) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string xml(data, size);
  g_bytes_unref(bytes);
  return xml;
}

std::vector<std::string> HandlerNamesInDescription(const std::string& xml) {
  std::vector<std::string> names;
  static constexpr char kAttribute[] = "handler=\"";
  for (std::size_t at = xml.find(kAttribute); at != std::string::npos;
       at = xml.find(kAttribute, at)) {
    at += std::strlen(kAttribute);
    const std::size_t end = xml.find('"', at);
    if (end == std::string::npos) break;
    std::string name = xml.substr(at, end - at);
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(std::move(name));
    at = end;
  }
  return names;
}

TForm::TForm(std::string className, std::string windowId, const THandlerBinding* handlers,
             std::size_t handlerCount)
    : className_(std::move(className)),
      windowId_(std::move(windowId)),
      handlers_(handlers),
      handlerCount_(handlerCount) {}

TForm::~TForm() {
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
  if (builder_) g_object_unref(builder_);
}

void TForm::Create() {
  const std::string xml = FormDescription(className_);
  if (xml.empty()) g_error("no form description registered for %s", className_.c_str());
  builder_ = gtk_builder_new();
  GError* error = nullptr;
  if (!gtk_builder_add_from_string(builder_, xml.data(), xml.size(), &error)) {
    g_error("form description of %s: %s", className_.c_str(), error->message);
  }
  GSList* objects = gtk_builder_get_objects(builder_);
  for (GSList* item = objects; item; item = item->next) NameWidget(G_OBJECT(item->data));
  g_slist_free(objects);
  gtk_builder_connect_signals_full(builder_, &TForm::ConnectSignal, this);
  window_ = GTK_WINDOW(Find(windowId_.c_str()));
  g_signal_connect(window_, "delete-event", G_CALLBACK(&TForm::DeleteEvent), this);
  Loaded();
  Guarded([this] { DoCreate(); });
}

void TForm::ConnectSignal(GtkBuilder*, GObject* object, const gchar* signalName,
                          const gchar* handlerName, GObject*, GConnectFlags flags,
                          gpointer userData) {
  auto* form = static_cast<TForm*>(userData);
  const THandlerBinding* binding = nullptr;
  for (std::size_t i = 0; i < form->handlerCount_; ++i) {
    if (std::strcmp(form->handlers_[i].name, handlerName) == 0) binding = &form->handlers_[i];
  }
  if (!binding) g_error("%s: handler %s is not in the handler table", form->className_.c_str(),
                        handlerName);
  if (binding->keyPress && GTK_IS_COMBO_BOX(object)) {
    // An editable list's keys are typed into its entry, which handles them itself.
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(object));
    if (child && GTK_IS_ENTRY(child)) object = G_OBJECT(child);
  }
  form->connections_.push_back(std::make_unique<TConnection>(TConnection{form, binding}));
  GClosure* closure = g_closure_new_simple(sizeof(GClosure), form->connections_.back().get());
  g_closure_set_marshal(closure, MarshalHandler);
  g_signal_connect_closure(object, signalName, closure, (flags & G_CONNECT_AFTER) != 0);
}

GObject* TForm::Find(const char* id) const {
  GObject* object = builder_ ? gtk_builder_get_object(builder_, id) : nullptr;
  if (!object) g_error("%s has no object %s", className_.c_str(), id);
  return object;
}

void TForm::Show() {
  // Fitted when first shown, after the creation code has written its translated texts: a
  // window never shown (the about window until asked for, both windows of a second copy) then
  // never loads the fonts its texts need. Measuring the about window's title at start-up cost
  // 7 % of the instructions to the first window.
  if (!fitted_) {
    fitted_ = true;
    FitChildrenToContent(GTK_WIDGET(window_));
  }
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_present(window_);
}

void TForm::ShowModal() {
  GtkWindow* owner = Application.MainFormWindow();
  if (owner && owner != window_) gtk_window_set_transient_for(window_, owner);
  gtk_window_set_modal(window_, TRUE);
  gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  modalLoop_ = g_main_loop_new(nullptr, FALSE);
  hideHandler_ = g_signal_connect(window_, "hide", G_CALLBACK(&TForm::Hidden), this);
  Show();
  g_main_loop_run(modalLoop_);
  g_signal_handler_disconnect(window_, hideHandler_);
  g_main_loop_unref(modalLoop_);
  modalLoop_ = nullptr;
}

void TForm::Close() { gtk_widget_hide(GTK_WIDGET(window_)); }

gboolean TForm::DeleteEvent(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  // The window is never destroyed from its title bar: the main form ends the program, any
  // other form is hidden and shown again next time.
  if (form == Application.MainForm()) {
    Application.Terminate();
  } else {
    form->Close();
  }
  return TRUE;
}

void TForm::Hidden(GtkWidget*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  if (form->modalLoop_) g_main_loop_quit(form->modalLoop_);
}

}  // namespace Platform
