// SPDX-License-Identifier: MIT
// Accessible ids, captions and roles, given to an accessible when assistive technology makes it.
#include "platform/accessible_ids.h"

#include <map>

#include <gtk/gtk.h>

namespace Platform {
namespace {

// Every control carries its design name as its accessible id, where screen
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

// What SetCaption and SetAccessibleRole leave on a widget for its accessible.
constexpr char kCaptionKey[] = "velmora-caption";      // on a control: its caption
constexpr char kCaptionedKey[] = "velmora-captioned";  // on a caption: a GSList of its controls
constexpr char kRoleKey[] = "velmora-accessible-role";

const gchar* CaptionText(GtkWidget* caption) {
  if (GTK_IS_LABEL(caption)) return gtk_label_get_text(GTK_LABEL(caption));
  if (GTK_IS_BUTTON(caption)) return gtk_button_get_label(GTK_BUTTON(caption));
  return nullptr;
}

void FollowCaption(GObject* caption, GParamSpec*, gpointer accessible) {
  const gchar* text = CaptionText(GTK_WIDGET(caption));
  atk_object_set_name(ATK_OBJECT(accessible), text ? text : "");
}

// The control's name comes from its caption, now and whenever the caption's text changes (the
// translated texts are written after the window is read). A label keeps its text as its name:
// a result is read as its value.
void NameByCaption(GtkWidget* control, AtkObject* accessible) {
  auto* caption = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(control), kCaptionKey));
  if (!caption || GTK_IS_LABEL(control)) return;
  FollowCaption(G_OBJECT(caption), nullptr, accessible);
  g_signal_connect_object(caption, "notify::label", G_CALLBACK(FollowCaption), accessible,
                          static_cast<GConnectFlags>(0));
}

void AddLabelFor(GtkWidget* caption, AtkObject* accessible, GtkWidget* control) {
  // gail's radio button, asked for its relations the first time, removes its group relation
  // without looking whether it has one, which trips an ATK critical once the set holds any other
  // relation. A stand-in group relation, which gail replaces by the real one at that first
  // request, avoids it.
  if (GTK_IS_RADIO_BUTTON(caption) &&
      (!accessible->relation_set ||
       !atk_relation_set_contains(accessible->relation_set, ATK_RELATION_MEMBER_OF))) {
    atk_object_add_relationship(accessible, ATK_RELATION_MEMBER_OF, accessible);
  }
  atk_object_add_relationship(accessible, ATK_RELATION_LABEL_FOR,
                              gtk_widget_get_accessible(control));
}

// The labelled-by side of a caption is the control's mnemonic label, which gail reads each time
// it is asked for relations; the label-for side is added to the caption's accessible here. The
// control's accessible, made on the way, never asks for the caption's, so this cannot recurse.
void RelateToControls(GtkWidget* caption, AtkObject* accessible) {
  auto* controls = static_cast<GSList*>(g_object_get_data(G_OBJECT(caption), kCaptionedKey));
  for (GSList* c = controls; c; c = c->next) AddLabelFor(caption, accessible, GTK_WIDGET(c->data));
}

// Gives an accessible just made what the widget's description asked for it.
void Describe(GtkWidget* widget, AtkObject* accessible) {
  if (gpointer role = g_object_get_data(G_OBJECT(widget), kRoleKey)) {
    atk_object_set_role(accessible, static_cast<AtkRole>(GPOINTER_TO_INT(role)));
  }
  NameByCaption(widget, accessible);
  RelateToControls(widget, accessible);
}

// The accessible GTK keeps for the widget, if one was made; none is made here.
AtkObject* MadeAccessible(GtkWidget* widget) {
  return static_cast<AtkObject*>(g_object_get_data(G_OBJECT(widget), "gtk-accessible-object"));
}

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
  if (accessible && GTK_IS_WIDGET(object)) Describe(GTK_WIDGET(object), accessible);
  return accessible;
}

GType AccessibleType() {
  return ATK_TYPE_OBJECT;
}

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
  WrappedFactories()[type] =
      current == G_TYPE_INVALID ? nullptr : ATK_OBJECT_FACTORY(g_object_new(current, nullptr));
  atk_registry_set_factory_type(registry, type, NamingFactoryType());
}

}  // namespace

void NameWidget(GObject* object) {
  if (!GTK_IS_WIDGET(object)) return;
  const gchar* id = gtk_buildable_get_name(GTK_BUILDABLE(object));
  if (!id) return;
  GtkWidget* widget = GTK_WIDGET(object);
  gtk_widget_set_name(widget, id);
  NameAccessiblesOfType(G_OBJECT_TYPE(object));
  // An accessible already made is named at once.
  if (AtkObject* made = MadeAccessible(widget)) atk_object_set_accessible_id(made, id);
}

void SetCaption(GtkWidget* control, GtkWidget* caption) {
  NameAccessiblesOfType(G_OBJECT_TYPE(control));
  NameAccessiblesOfType(G_OBJECT_TYPE(caption));
  gtk_widget_add_mnemonic_label(control, caption);
  g_object_set_data(G_OBJECT(control), kCaptionKey, caption);
  auto* controls = static_cast<GSList*>(g_object_steal_data(G_OBJECT(caption), kCaptionedKey));
  controls = g_slist_append(controls, control);
  g_object_set_data_full(G_OBJECT(caption), kCaptionedKey, controls,
                         reinterpret_cast<GDestroyNotify>(g_slist_free));
  // Accessibles already made get what they would have been made with.
  if (AtkObject* made = MadeAccessible(control)) NameByCaption(control, made);
  if (AtkObject* made = MadeAccessible(caption)) AddLabelFor(caption, made, control);
}

void SetAccessibleRole(GtkWidget* widget, AtkRole role) {
  NameAccessiblesOfType(G_OBJECT_TYPE(widget));
  g_object_set_data(G_OBJECT(widget), kRoleKey, GINT_TO_POINTER(static_cast<int>(role)));
  if (AtkObject* made = MadeAccessible(widget)) atk_object_set_role(made, role);
}

}  // namespace Platform
