// SPDX-License-Identifier: MIT
// Declarations kept on controls and applied to their accessibles when made.
#include "accessibility/accessibles.h"

#include <algorithm>
#include <memory>

#include "accessibility/accessible_ids.h"
#include "base/glib_ptr.h"
#include "platform/widget_names.h"

namespace Accessibility {
namespace {

struct TRelation {
  AtkRelationType type;
  GtkWidget* target;
};

struct TDeclarations {
  AtkRole role = ATK_ROLE_INVALID;  // invalid: the toolkit's own
  bool named = false;
  std::string name;
  bool described = false;
  std::string description;
  std::vector<TRelation> relations;
  std::vector<TMadeHook> hooks;
};

constexpr char kDeclarationsKey[] = "velmora-accessible-declarations";
// Where GTK keeps a widget's accessible once made.
constexpr char kAccessibleKey[] = "gtk-accessible-object";

TDeclarations* FindDeclarations(GtkWidget* widget) {
  return static_cast<TDeclarations*>(g_object_get_data(G_OBJECT(widget), kDeclarationsKey));
}

// gail reports a control's focus from its accessible, which listens for it once made: a control
// whose accessible is made only as the focus arrives is never reported as focused, and a screen
// reader does not speak it. A control with declarations gets its accessible as it takes the
// focus, before the focus arrives ("grab-focus" runs its class handler, which moves the focus,
// after this hook); so does a list whose inner button takes it.
gboolean MakeBeforeFocus(GSignalInvocationHint*, guint, const GValue* params, gpointer) {
  GtkWidget* widget = GTK_WIDGET(g_value_get_object(&params[0]));
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (FindDeclarations(widget)) {
    gtk_widget_get_accessible(widget);
  } else if (parent && GTK_IS_COMBO_BOX(parent) && FindDeclarations(parent)) {
    gtk_widget_get_accessible(parent);
  }
  return TRUE;
}

// The widget's declarations, kept (and freed) with it.
TDeclarations& DeclarationsOf(GtkWidget* widget) {
  static const gulong kFocusHook = g_signal_add_emission_hook(
      g_signal_lookup("grab-focus", GTK_TYPE_WIDGET), 0, MakeBeforeFocus, nullptr, nullptr);
  static_cast<void>(kFocusHook);
  TDeclarations* declarations = FindDeclarations(widget);
  if (!declarations) {
    auto owned = std::make_unique<TDeclarations>();
    declarations = owned.get();
    g_object_set_data_full(G_OBJECT(widget), kDeclarationsKey, owned.release(),
                           [](gpointer data) { delete static_cast<TDeclarations*>(data); });
  }
  return *declarations;
}

// gail's radio button, asked for its relations the first time, removes its group relation
// without looking whether it has one, which trips an ATK critical once the set holds any other
// relation. A stand-in group relation, which gail replaces by the real one at that first
// request, avoids it.
void KeepRadioGroupRelation(GtkWidget* widget, AtkObject* accessible) {
  if (!GTK_IS_RADIO_BUTTON(widget)) return;
  if (!accessible->relation_set ||
      !atk_relation_set_contains(accessible->relation_set, ATK_RELATION_MEMBER_OF)) {
    atk_object_add_relationship(accessible, ATK_RELATION_MEMBER_OF, accessible);
  }
}

// Adds the widget's relations of one type to its accessible, as one relation with all their
// targets. A target's accessible is made here if it is not yet.
void AddRelations(GtkWidget* widget, AtkObject* accessible, AtkRelationType type,
                  const std::vector<TRelation>& relations) {
  std::vector<AtkObject*> targets;
  for (const TRelation& relation : relations) {
    if (relation.type != type) continue;
    AtkObject* target = gtk_widget_get_accessible(relation.target);
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
      targets.push_back(target);
    }
  }
  if (targets.empty()) return;
  KeepRadioGroupRelation(widget, accessible);
  const Base::TObjectRef<AtkRelation> relation(
      atk_relation_new(targets.data(), static_cast<gint>(targets.size()), type));
  // A relation of the same type already there takes these targets, without repeating any.
  atk_relation_set_add(accessible->relation_set, relation.get());
}

void ApplyRelations(GtkWidget* widget, AtkObject* accessible,
                    const std::vector<TRelation>& relations) {
  std::vector<AtkRelationType> types;
  for (const TRelation& relation : relations) {
    if (std::find(types.begin(), types.end(), relation.type) == types.end()) {
      types.push_back(relation.type);
    }
  }
  for (AtkRelationType type : types) AddRelations(widget, accessible, type, relations);
}

// Every control of a description is named for assistive technology as the platform names it,
// from before the first form is read: the hook is installed while the program's units
// initialise (this file is part of every program that declares anything here).
const struct TNamingHook {
  TNamingHook() { Platform::SetWidgetNamedHook(&NameAccessible); }
} kNamingHook;

}  // namespace

bool Loaded() {
  // gail installs the toolkit's ATK utility class, which names the toolkit; ATK's own has none.
  static const bool loaded = atk_get_toolkit_name() != nullptr;
  return loaded;
}

AtkObject* Made(GtkWidget* widget) {
  return static_cast<AtkObject*>(g_object_get_data(G_OBJECT(widget), kAccessibleKey));
}

void SetNameIfChanged(AtkObject* accessible, const std::string& name) {
  const gchar* current = atk_object_get_name(accessible);
  if (!current || name != current) atk_object_set_name(accessible, name.c_str());
}

void SetDescriptionIfChanged(AtkObject* accessible, const std::string& description) {
  const gchar* current = atk_object_get_description(accessible);
  if (!current || description != current) {
    atk_object_set_description(accessible, description.c_str());
  }
}

void DeclareRole(GtkWidget* widget, AtkRole role) {
  if (!Loaded()) return;
  DeclarationsOf(widget).role = role;
  if (AtkObject* made = Made(widget)) atk_object_set_role(made, role);
}

void DeclareName(GtkWidget* widget, const std::string& name) {
  if (!Loaded()) return;
  TDeclarations& declarations = DeclarationsOf(widget);
  declarations.named = true;
  declarations.name = name;
  if (AtkObject* made = Made(widget)) SetNameIfChanged(made, name);
}

void DeclareDescription(GtkWidget* widget, const std::string& description) {
  if (!Loaded()) return;
  TDeclarations& declarations = DeclarationsOf(widget);
  declarations.described = true;
  declarations.description = description;
  if (AtkObject* made = Made(widget)) SetDescriptionIfChanged(made, description);
}

void DeclareRelation(GtkWidget* widget, AtkRelationType type, GtkWidget* target) {
  if (!Loaded()) return;
  DeclarationsOf(widget).relations.push_back({type, target});
  if (AtkObject* made = Made(widget)) ApplyRelations(widget, made, {{type, target}});
}

void DeclareDescribedBy(GtkWidget* widget, const std::vector<GtkWidget*>& labels) {
  for (GtkWidget* label : labels) {
    DeclareRelation(widget, ATK_RELATION_DESCRIBED_BY, label);
    DeclareRelation(label, ATK_RELATION_DESCRIPTION_FOR, widget);
  }
}

void WhenMade(GtkWidget* widget, TMadeHook hook) {
  if (!Loaded()) return;
  DeclarationsOf(widget).hooks.push_back(hook);
  if (AtkObject* made = Made(widget)) hook(widget, made);
}

void Dress(GtkWidget* widget, AtkObject* accessible) {
  TDeclarations* declarations = FindDeclarations(widget);
  if (!declarations) return;
  // Known as the widget's accessible from here on: the targets made below find it, rather than
  // making a second one, when they relate themselves back to it.
  g_object_set_data(G_OBJECT(widget), kAccessibleKey, accessible);
  if (declarations->role != ATK_ROLE_INVALID) atk_object_set_role(accessible, declarations->role);
  if (declarations->named) SetNameIfChanged(accessible, declarations->name);
  if (declarations->described) SetDescriptionIfChanged(accessible, declarations->description);
  ApplyRelations(widget, accessible, declarations->relations);
  for (TMadeHook hook : declarations->hooks) hook(widget, accessible);
}

}  // namespace Accessibility
