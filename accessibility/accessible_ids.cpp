// SPDX-License-Identifier: MIT
// Accessible ids, given as accessibles are made.
#include "accessibility/accessible_ids.h"

#include <map>

#include "accessibility/accessibles.h"

namespace Accessibility {
namespace {

// Making an accessible costs, and nothing asks for one unless assistive technology does (about
// 1 % of the start-up without an accessibility module), so a control is given its id when its
// accessible is first made: for each widget type the forms use, the factory registered for it
// (gail's, or ATK's inert no-op one) is wrapped by one that makes the accessible through it,
// then sets the id and applies the program's declarations.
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
  if (accessible && GTK_IS_WIDGET(object)) Dress(GTK_WIDGET(object), accessible);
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

void NameAccessible(GtkWidget* widget, const char* id) {
  NameAccessiblesOfType(G_OBJECT_TYPE(widget));
  // An accessible already made is named at once.
  if (AtkObject* made = Made(widget)) atk_object_set_accessible_id(made, id);
}

}  // namespace Accessibility
