// SPDX-License-Identifier: MIT
// Results announced through the inputs that change them.
#include "accessibility/announcements.h"

#include <algorithm>
#include <memory>
#include <string>

#include "accessibility/accessibles.h"
#include "accessibility/captions.h"
#include "base/glib_ptr.h"

namespace Accessibility {
namespace {

// A tab's inputs and results, and which input announces which result, both ways.
struct TTab {
  std::vector<TCaptioned> inputs;
  std::vector<TCaptioned> results;
  std::vector<std::vector<std::size_t>> resultsOf;  // by input: its results, in reading order
  std::vector<std::vector<std::size_t>> inputsOf;   // by result: the inputs that announce it
};

// What a signal handler or an input carries: its tab and its place there.
struct TMember {
  const TTab* tab;
  std::size_t index;
};

struct TAnnouncements {
  TTab tab;
  std::vector<TMember> inputs;
  std::vector<TMember> results;
};

// Every tab's announcements of a window, kept with the window.
using TKept = std::vector<std::unique_ptr<TAnnouncements>>;

constexpr char kAnnouncementsKey[] = "velmora-announcements";   // on a window: its TKept
constexpr char kInputKey[] = "velmora-announcing-input";        // on an input: its TMember
constexpr char kDescribedItemKey[] = "velmora-described-item";  // on a list: its item's accessible
constexpr char kResultKey[] = "velmora-announced-result";       // on a result: its TMember
constexpr char kReasonKey[] = "velmora-no-figure-reason";       // on a result: SayWhy's text

// A group box's title without the blanks around it.
std::string GroupTitle(GtkWidget* group) {
  const gchar* title = gtk_frame_get_label(GTK_FRAME(group));
  return Base::TakeString(g_strstrip(g_strdup(title ? title : "")));
}

// Why the result shows no figure, as SayWhy gave it; "" for none.
std::string Reason(GtkWidget* result) {
  const auto* reason = static_cast<const char*>(g_object_get_data(G_OBJECT(result), kReasonKey));
  return reason ? reason : "";
}

// "Résistance conseillée 510.0 Ω": a result as its caption, its text and its unit. An entry's
// unit is a label beside it; a label's text carries its unit.
std::string ReadOut(const TCaptioned& result) {
  const std::string text = ShownText(result.control);
  if (text.empty()) return "";
  std::string read = result.caption ? ShownText(result.caption) : result.name ? result.name : "";
  if (!read.empty()) read += ' ';
  read += text;
  if (result.unit) read += ' ' + ShownText(result.unit);
  return read;
}

// Every result the input announces, read out, in order. Results in another group box than the
// input's are preceded by the group's title, once: the regulator list reads two results
// captioned "Résistance conseillée", one per group.
std::string Description(const TTab& tab, std::size_t input) {
  std::string description;
  auto append = [&description](const std::string& piece) {
    if (piece.empty()) return;
    if (!description.empty()) description += ", ";
    description += piece;
  };
  GtkWidget* titled = tab.inputs[input].group;
  std::string said;  // the last reason read: one limit that empties several results is said once
  for (std::size_t r : tab.resultsOf[input]) {
    const TCaptioned& result = tab.results[r];
    if (result.group && result.group != titled) append(GroupTitle(result.group));
    titled = result.group;
    const std::string read = ReadOut(result);
    append(read);
    const std::string reason = read.empty() ? "" : Reason(result.control);
    if (reason != said) append(reason);
    if (!reason.empty()) said = reason;
  }
  return description;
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

bool IsList(GtkWidget* input) {
  return GTK_IS_COMBO_BOX(input) && !gtk_combo_box_get_has_entry(GTK_COMBO_BOX(input));
}

// Writes the input's description (and its chosen item's, for a list) to its accessible.
void Describe(GtkWidget* input, AtkObject* accessible) {
  const auto* member = static_cast<const TMember*>(g_object_get_data(G_OBJECT(input), kInputKey));
  const std::string description = Description(*member->tab, member->index);
  SetDescriptionIfChanged(accessible, description);
  if (!IsList(input)) return;
  AtkObject* item = RefChosenItem(GTK_COMBO_BOX(input));
  auto* before = static_cast<AtkObject*>(g_object_get_data(G_OBJECT(input), kDescribedItemKey));
  if (before && before != item) SetDescriptionIfChanged(before, "");
  if (item) SetDescriptionIfChanged(item, description);
  // The list holds the item it described (or none) until it describes another.
  g_object_set_data_full(G_OBJECT(input), kDescribedItemKey, item, g_object_unref);
}

// The inputs whose results changed during the current event. They are described once it has
// been handled: a handler writes its results one after the other, and a description with some
// of them new and some old would be spoken. Each is held until then.
std::vector<Base::TObjectRef<GtkWidget>>& PendingInputs() {
  static std::vector<Base::TObjectRef<GtkWidget>> inputs;
  return inputs;
}

gboolean DescribePending(gpointer) {
  std::vector<Base::TObjectRef<GtkWidget>> inputs;
  inputs.swap(PendingInputs());
  for (const Base::TObjectRef<GtkWidget>& input : inputs) {
    if (AtkObject* made = Made(input.get())) Describe(input.get(), made);
  }
  return FALSE;
}

// Only an input whose accessible is made is described again: one made later is described when
// it is made.
void DescribeSoon(GtkWidget* input) {
  if (!Made(input)) return;
  std::vector<Base::TObjectRef<GtkWidget>>& pending = PendingInputs();
  const bool listed = std::any_of(pending.begin(), pending.end(),
                                  [input](const auto& held) { return held.get() == input; });
  if (listed) return;
  if (pending.empty()) g_idle_add_full(G_PRIORITY_HIGH_IDLE, DescribePending, nullptr, nullptr);
  pending.emplace_back(GTK_WIDGET(g_object_ref(input)));
}

// A result, or its caption or unit, changed: every input that announces it is described anew.
void ResultChanged(const TMember& result) {
  for (std::size_t input : result.tab->inputsOf[result.index]) {
    DescribeSoon(result.tab->inputs[input].control);
  }
}

void ResultTextChanged(GObject*, GParamSpec*, gpointer result) {
  ResultChanged(*static_cast<const TMember*>(result));
}
void ResultEntryChanged(GtkEditable*, gpointer result) {
  ResultChanged(*static_cast<const TMember*>(result));
}
// Another item chosen takes the description, even when the results stay the same.
void ListChanged(GtkComboBox* list, gpointer) {
  DescribeSoon(GTK_WIDGET(list));
}

bool Announces(const TCaptioned& input, const TCaptioned& result) {
  return input.control != result.control && (!input.group || input.group == result.group);
}

}  // namespace

void AnnounceResults(const std::vector<TCaptioned>& inputs,
                     const std::vector<TCaptioned>& results) {
  if (!Loaded() || inputs.empty()) return;
  auto owned = std::make_unique<TAnnouncements>();
  TTab& tab = owned->tab;
  tab.inputs = inputs;
  tab.results = results;
  tab.resultsOf.resize(inputs.size());
  tab.inputsOf.resize(results.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    for (std::size_t r = 0; r < results.size(); ++r) {
      if (!Announces(inputs[i], results[r])) continue;
      tab.resultsOf[i].push_back(r);
      tab.inputsOf[r].push_back(i);
    }
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) owned->inputs.push_back({&tab, i});
  for (std::size_t r = 0; r < results.size(); ++r) owned->results.push_back({&tab, r});

  // Captions first: an entry that is both an input and a result is named once.
  for (const TCaptioned& input : inputs) {
    if (input.caption) SetCaption(input.control, input.caption, input.unit);
  }
  for (const TCaptioned& result : results) {
    const bool isInput = std::any_of(inputs.begin(), inputs.end(), [&](const TCaptioned& i) {
      return i.control == result.control;
    });
    if (result.caption && !isInput) SetCaption(result.control, result.caption, result.unit);
  }
  for (std::size_t r = 0; r < results.size(); ++r) {
    GtkWidget* result = results[r].control;
    for (std::size_t i : tab.inputsOf[r]) {
      DeclareRelation(result, ATK_RELATION_CONTROLLED_BY, inputs[i].control);
    }
    gpointer member = &owned->results[r];
    g_object_set_data(G_OBJECT(result), kResultKey, member);
    if (GTK_IS_ENTRY(result)) {
      g_signal_connect_after(result, "changed", G_CALLBACK(ResultEntryChanged), member);
    } else {
      g_signal_connect(result, "notify::label", G_CALLBACK(ResultTextChanged), member);
    }
    for (GtkWidget* part : {results[r].caption, results[r].unit}) {
      if (part) g_signal_connect(part, "notify::label", G_CALLBACK(ResultTextChanged), member);
    }
  }
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    GtkWidget* input = inputs[i].control;
    for (std::size_t r : tab.resultsOf[i]) {
      DeclareRelation(input, ATK_RELATION_CONTROLLER_FOR, results[r].control);
    }
    g_object_set_data(G_OBJECT(input), kInputKey, &owned->inputs[i]);
    if (IsList(input)) g_signal_connect_after(input, "changed", G_CALLBACK(ListChanged), nullptr);
    WhenMade(input, Describe);
  }
  // Kept as long as the window: its controls' handlers point into it.
  GObject* window = G_OBJECT(gtk_widget_get_toplevel(inputs.front().control));
  auto* kept = static_cast<TKept*>(g_object_get_data(window, kAnnouncementsKey));
  if (!kept) {
    auto created = std::make_unique<TKept>();
    kept = created.get();
    g_object_set_data_full(window, kAnnouncementsKey, created.release(),
                           [](gpointer data) { delete static_cast<TKept*>(data); });
  }
  kept->push_back(std::move(owned));
}

namespace {

// A notification: an accessible with no widget behind it, always shown (a screen reader passes
// over an object whose state set is empty as a dead one).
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

constexpr char kNotificationKey[] = "velmora-notification";  // on a window: its notification

}  // namespace

void SayWhy(GtkWidget* result, const std::string& reason) {
  if (Reason(result) == reason) return;
  g_object_set_data_full(G_OBJECT(result), kReasonKey,
                         reason.empty() ? nullptr : g_strdup(reason.c_str()), g_free);
  gtk_widget_set_tooltip_text(result, reason.empty() ? nullptr : reason.c_str());
  DeclareDescription(result, reason);
  // The text may stay "---" while the reason changes (four LEDs short, then five).
  if (const auto* member =
          static_cast<const TMember*>(g_object_get_data(G_OBJECT(result), kResultKey))) {
    ResultChanged(*member);
  }
}

void Announce(GtkWidget* widget, const char* message) {
  if (!Loaded()) return;
  GObject* window = G_OBJECT(gtk_widget_get_toplevel(widget));
  auto* note = static_cast<AtkObject*>(g_object_get_data(window, kNotificationKey));
  if (!note) {
    note = ATK_OBJECT(g_object_new(NotificationType(), nullptr));
    atk_object_set_role(note, ATK_ROLE_NOTIFICATION);
    atk_object_set_parent(note, gtk_widget_get_accessible(GTK_WIDGET(window)));
    g_object_set_data_full(window, kNotificationKey, note, g_object_unref);
  }
  atk_object_set_name(note, message);
  // Each telling is a notification shown anew, spoken even when the message is the same.
  atk_object_notify_state_change(note, ATK_STATE_SHOWING, TRUE);
}

}  // namespace Accessibility
