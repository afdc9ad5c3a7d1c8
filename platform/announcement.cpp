// SPDX-License-Identifier: MIT
// Messages for assistive technology, told through a notification object of the window.
#include "platform/announcement.h"

#include "platform/accessible_ids.h"

namespace Platform {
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

}  // namespace Platform
