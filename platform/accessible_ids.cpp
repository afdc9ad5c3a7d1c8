// SPDX-License-Identifier: MIT
// Accessible ids, captions, units, results and roles, given when GTK's accessibility module is
// loaded.
#include "platform/accessible_ids.h"

#include <map>
#include <string>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"

namespace Platform {
namespace {

// What SetCaption and SetResults leave on a widget.
constexpr char kCaptionKey[] = "velmora-caption";          // on a control: its caption
constexpr char kUnitKey[] = "velmora-unit";                // on a control: its unit label
constexpr char kResultsKey[] = "velmora-results";          // on an input: a GSList of results
constexpr char kControllersKey[] = "velmora-controllers";  // on a result: a GSList of inputs

AtkObject* Accessible(GtkWidget* widget) {
  return gtk_widget_get_accessible(widget);
}

// The text a caption, a unit or a result shows.
std::string ShownText(GtkWidget* widget) {
  const gchar* text = nullptr;
  if (GTK_IS_LABEL(widget))
    text = gtk_label_get_text(GTK_LABEL(widget));
  else if (GTK_IS_BUTTON(widget))
    text = gtk_button_get_label(GTK_BUTTON(widget));
  else if (GTK_IS_ENTRY(widget))
    text = gtk_entry_get_text(GTK_ENTRY(widget));
  return text ? text : "";
}

GtkWidget* Attached(GtkWidget* widget, const char* key) {
  return static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(widget), key));
}

// Adds item to the list kept on owner under key.
void Append(GtkWidget* owner, const char* key, GtkWidget* item) {
  auto* list = static_cast<GSList*>(g_object_steal_data(G_OBJECT(owner), key));
  list = g_slist_append(list, item);
  g_object_set_data_full(G_OBJECT(owner), key, list,
                         reinterpret_cast<GDestroyNotify>(g_slist_free));
}

// "Courant, mA": the caption's text, and the unit's after a comma (read as a short pause, and
// not spoken as a symbol at a screen reader's usual punctuation level, as brackets would be).
std::string CaptionAndUnit(GtkWidget* control) {
  std::string text = ShownText(Attached(control, kCaptionKey));
  if (GtkWidget* unit = Attached(control, kUnitKey)) {
    const std::string shown = ShownText(unit);
    if (!shown.empty()) text += ", " + shown;
  }
  return text;
}

void SetNameIfChanged(AtkObject* accessible, const std::string& name) {
  const gchar* current = atk_object_get_name(accessible);
  if (!current || name != current) atk_object_set_name(accessible, name.c_str());
}

void FollowCaption(GObject*, GParamSpec*, gpointer control) {
  SetNameIfChanged(Accessible(GTK_WIDGET(control)), CaptionAndUnit(GTK_WIDGET(control)));
}

// "Résistance conseillée 510.0 Ω": a result as its caption, its text and its unit. An entry's
// unit is a label beside it; a label's text carries its unit.
std::string ReadOut(GtkWidget* result) {
  const std::string text = ShownText(result);
  if (text.empty()) return "";
  std::string read = ShownText(Attached(result, kCaptionKey));
  if (!read.empty()) read += ' ';
  read += text;
  if (GtkWidget* unit = Attached(result, kUnitKey)) read += ' ' + ShownText(unit);
  return read;
}

constexpr char kDescribedItemKey[] = "velmora-described-item";  // on a list: its item's accessible

void SetDescriptionIfChanged(AtkObject* accessible, const std::string& description) {
  const gchar* current = atk_object_get_description(accessible);
  if (!current || description != current) {
    atk_object_set_description(accessible, description.c_str());
  }
}

// A list's chosen item, as its popup's accessible child; null when none is chosen.
AtkObject* RefChosenItem(GtkComboBox* list) {
  const gint chosen = gtk_combo_box_get_active(list);
  AtkObject* popup = gtk_combo_box_get_popup_accessible(list);
  if (chosen < 0 || !popup || chosen >= atk_object_get_n_accessible_children(popup)) {
    return nullptr;
  }
  return atk_object_ref_accessible_child(popup, chosen);
}

// The group box a control sits in, if any.
GtkWidget* GroupOf(GtkWidget* widget) {
  for (GtkWidget* w = gtk_widget_get_parent(widget); w; w = gtk_widget_get_parent(w)) {
    if (GTK_IS_FRAME(w)) return w;
  }
  return nullptr;
}

// A group box's title without the blanks around it.
std::string GroupTitle(GtkWidget* group) {
  const gchar* title = gtk_frame_get_label(GTK_FRAME(group));
  return Base::TakeString(g_strstrip(g_strdup(title ? title : "")));
}

// The input's description: every result it controls, read out, in order. Results in another
// group box than the input's are preceded by the group's title, once: the regulator list reads
// two results captioned "Résistance conseillée", one per group. Written only when it changes:
// every write is an event a screen reader may speak. A list's chosen item carries the same
// description, since a screen reader follows the item once the arrow keys change it.
void Describe(GtkWidget* input) {
  std::string description;
  auto append = [&description](const std::string& piece) {
    if (piece.empty()) return;
    if (!description.empty()) description += ", ";
    description += piece;
  };
  GtkWidget* inputGroup = GroupOf(input);
  GtkWidget* titled = inputGroup;
  auto* results = static_cast<GSList*>(g_object_get_data(G_OBJECT(input), kResultsKey));
  for (GSList* r = results; r; r = r->next) {
    GtkWidget* result = GTK_WIDGET(r->data);
    GtkWidget* group = GroupOf(result);
    if (group && group != titled) append(GroupTitle(group));
    titled = group;
    append(ReadOut(result));
  }
  SetDescriptionIfChanged(Accessible(input), description);
  if (!GTK_IS_COMBO_BOX(input) || gtk_combo_box_get_has_entry(GTK_COMBO_BOX(input))) return;
  AtkObject* item = RefChosenItem(GTK_COMBO_BOX(input));
  auto* before = static_cast<AtkObject*>(g_object_get_data(G_OBJECT(input), kDescribedItemKey));
  if (before && before != item) SetDescriptionIfChanged(before, "");
  if (item) SetDescriptionIfChanged(item, description);
  // The list holds the item it described (or none) until it describes another.
  g_object_set_data_full(G_OBJECT(input), kDescribedItemKey, item, g_object_unref);
}

// The inputs whose results changed during the current event. They are described once it has
// been handled: a handler writes its results one after the other, and a description with some
// of them new and some old would be spoken.
GSList*& PendingInputs() {
  static GSList* inputs = nullptr;
  return inputs;
}

gboolean DescribePending(gpointer) {
  GSList* inputs = PendingInputs();
  PendingInputs() = nullptr;
  for (GSList* i = inputs; i; i = i->next) Describe(GTK_WIDGET(i->data));
  g_slist_free_full(inputs, g_object_unref);
  return FALSE;
}

void DescribeSoon(GtkWidget* input) {
  if (g_slist_find(PendingInputs(), input)) return;
  if (!PendingInputs()) g_idle_add_full(G_PRIORITY_HIGH_IDLE, DescribePending, nullptr, nullptr);
  PendingInputs() = g_slist_prepend(PendingInputs(), g_object_ref(input));
}

// A result, or its caption or unit, changed: every input that controls it is described anew.
void ResultChanged(GtkWidget* result) {
  auto* inputs = static_cast<GSList*>(g_object_get_data(G_OBJECT(result), kControllersKey));
  for (GSList* i = inputs; i; i = i->next) DescribeSoon(GTK_WIDGET(i->data));
}

void ResultTextChanged(GObject* result, GParamSpec*, gpointer) {
  ResultChanged(GTK_WIDGET(result));
}
void ResultEntryChanged(GtkEditable* result, gpointer) {
  ResultChanged(GTK_WIDGET(result));
}
void PartOfResultChanged(GObject*, GParamSpec*, gpointer result) {
  ResultChanged(GTK_WIDGET(result));
}
// Another item chosen takes the description, even when the results stay the same.
void ListChanged(GtkComboBox* list, gpointer) {
  DescribeSoon(GTK_WIDGET(list));
}

// Called the first time a widget becomes a result: its text, caption and unit are watched.
void WatchResult(GtkWidget* result) {
  if (GTK_IS_ENTRY(result)) {
    g_signal_connect_after(result, "changed", G_CALLBACK(ResultEntryChanged), nullptr);
  } else {
    g_signal_connect(result, "notify::label", G_CALLBACK(ResultTextChanged), nullptr);
  }
  for (const char* key : {kCaptionKey, kUnitKey}) {
    if (GtkWidget* part = Attached(result, key)) {
      g_signal_connect(part, "notify::label", G_CALLBACK(PartOfResultChanged), result);
    }
  }
}

void AddRelation(GtkWidget* from, AtkRelationType type, GtkWidget* to) {
  atk_object_add_relationship(Accessible(from), type, Accessible(to));
}

// Every control carries its design name as its accessible id, where screen readers and
// end-to-end tests find it. Making an accessible costs, and nothing asks for one unless
// assistive technology does (about 1 % of the start-up without an accessibility module), so a
// control is given its id when its accessible is first made: for each widget type the forms
// use, the factory registered for it (gail's, or ATK's inert no-op one) is wrapped by one that
// makes the accessible through it, then sets the id.
struct TNamingFactory {
  AtkObjectFactory parent;
};
struct TNamingFactoryClass {
  AtkObjectFactoryClass parent;
};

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

bool AccessibilityLoaded() {
  // gail installs the toolkit's ATK utility class, which names the toolkit; ATK's own has none.
  static const bool loaded = atk_get_toolkit_name() != nullptr;
  return loaded;
}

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

void SetCaption(GtkWidget* control, GtkWidget* caption, GtkWidget* unit) {
  if (!AccessibilityLoaded()) return;
  g_object_set_data(G_OBJECT(control), kCaptionKey, caption);
  if (unit) g_object_set_data(G_OBJECT(control), kUnitKey, unit);
  // gail reads the labelled-by relation from the control's mnemonic labels each time. A screen
  // reader names a labelled control by its labels' texts rather than by its name, and reads
  // several labels in no set order: a control with a unit is named, not labelled by the caption.
  if (!unit) gtk_widget_add_mnemonic_label(control, caption);
  AtkObject* captionAccessible = Accessible(caption);
  // gail's radio button, asked for its relations the first time, removes its group relation
  // without looking whether it has one, which trips an ATK critical once the set holds any
  // other relation. A stand-in group relation, which gail replaces by the real one at that
  // first request, avoids it.
  if (GTK_IS_RADIO_BUTTON(caption) &&
      (!captionAccessible->relation_set ||
       !atk_relation_set_contains(captionAccessible->relation_set, ATK_RELATION_MEMBER_OF))) {
    atk_object_add_relationship(captionAccessible, ATK_RELATION_MEMBER_OF, captionAccessible);
  }
  AddRelation(caption, ATK_RELATION_LABEL_FOR, control);
  // A label keeps its text as its name: a result is read as its value.
  if (GTK_IS_LABEL(control)) return;
  FollowCaption(nullptr, nullptr, control);
  g_signal_connect(caption, "notify::label", G_CALLBACK(FollowCaption), control);
  if (unit) g_signal_connect(unit, "notify::label", G_CALLBACK(FollowCaption), control);
}

void SetResults(GtkWidget* input, const std::vector<GtkWidget*>& results) {
  if (!AccessibilityLoaded()) return;
  for (GtkWidget* result : results) {
    if (!g_object_get_data(G_OBJECT(result), kControllersKey)) WatchResult(result);
    Append(input, kResultsKey, result);
    Append(result, kControllersKey, input);
    AddRelation(input, ATK_RELATION_CONTROLLER_FOR, result);
    AddRelation(result, ATK_RELATION_CONTROLLED_BY, input);
  }
  if (GTK_IS_COMBO_BOX(input) && !gtk_combo_box_get_has_entry(GTK_COMBO_BOX(input))) {
    g_signal_connect_after(input, "changed", G_CALLBACK(ListChanged), nullptr);
  }
  Describe(input);
}

namespace {

// gail remembers, on the strip's accessible, the last tab it reported as focused, and reports
// that tab as focused again when the strip next takes the focus, before the tab that has it.
// After a page switched while the strip had no focus, that record is stale: it is cleared, as
// it is before the strip first takes the focus, and gail then reports the strip, which screen
// readers pass over, followed by the current tab.
constexpr char kGailFocusObjectKey[] = "gail-focus-object";

void ForgetFocusedTab(GtkNotebook* tabs, gpointer, guint, gpointer) {
  if (gtk_widget_has_focus(GTK_WIDGET(tabs))) return;
  g_object_set_data(G_OBJECT(Accessible(GTK_WIDGET(tabs))), kGailFocusObjectKey, nullptr);
}

}  // namespace

void AnnounceCurrentTabOnly(GtkNotebook* tabs) {
  if (AccessibilityLoaded()) {
    g_signal_connect_after(tabs, "switch-page", G_CALLBACK(ForgetFocusedTab), nullptr);
  }
}

void ReportActiveAgain(GtkWindow* window) {
  if (AccessibilityLoaded() && gtk_window_is_active(window)) {
    atk_object_notify_state_change(Accessible(GTK_WIDGET(window)), ATK_STATE_ACTIVE, TRUE);
  }
}

namespace {

// An accessible with no widget behind it, always shown: a screen reader passes over an object
// whose state set is empty as a dead one.
AtkStateSet* NotificationStates(AtkObject*) {
  AtkStateSet* states = atk_state_set_new();
  atk_state_set_add_state(states, ATK_STATE_VISIBLE);
  atk_state_set_add_state(states, ATK_STATE_SHOWING);
  return states;
}

GType NotificationType() {
  static const GType type = g_type_register_static_simple(
      ATK_TYPE_OBJECT, "VelmoraNotification", sizeof(AtkObjectClass),
      [](gpointer klass, gpointer) { ATK_OBJECT_CLASS(klass)->ref_state_set = NotificationStates; },
      sizeof(AtkObject), nullptr, static_cast<GTypeFlags>(0));
  return type;
}

}  // namespace

void Announce(GtkWidget* widget, const char* message) {
  if (!AccessibilityLoaded()) return;
  GtkWidget* window = gtk_widget_get_toplevel(widget);
  constexpr char kKey[] = "velmora-notification";
  auto* note = static_cast<AtkObject*>(g_object_get_data(G_OBJECT(window), kKey));
  if (!note) {
    note = ATK_OBJECT(g_object_new(NotificationType(), nullptr));
    atk_object_set_role(note, ATK_ROLE_NOTIFICATION);
    atk_object_set_parent(note, gtk_widget_get_accessible(window));
    g_object_set_data_full(G_OBJECT(window), kKey, note, g_object_unref);
  }
  atk_object_set_name(note, message);
  // Each telling is a notification shown anew, spoken even when the message is the same.
  atk_object_notify_state_change(note, ATK_STATE_SHOWING, TRUE);
}

void SetAccessibleRole(GtkWidget* widget, AtkRole role) {
  if (AccessibilityLoaded()) atk_object_set_role(Accessible(widget), role);
}

void SetAccessibleName(GtkWidget* widget, const char* name) {
  if (AccessibilityLoaded()) SetNameIfChanged(Accessible(widget), name);
}

void SetAccessibleDescription(GtkWidget* widget, const char* description) {
  if (AccessibilityLoaded()) SetDescriptionIfChanged(Accessible(widget), description);
}

void SetDescribedBy(GtkWidget* widget, const std::vector<GtkWidget*>& labels) {
  if (!AccessibilityLoaded()) return;
  for (GtkWidget* label : labels) {
    AddRelation(widget, ATK_RELATION_DESCRIBED_BY, label);
    AddRelation(label, ATK_RELATION_DESCRIPTION_FOR, widget);
  }
}

}  // namespace Platform
