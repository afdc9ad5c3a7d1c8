// SPDX-License-Identifier: MIT
// Focus announcements of windows and tabs.
#include "accessibility/tab_focus.h"

#include "accessibility/accessibles.h"

namespace Accessibility {
namespace {

// gail remembers, on the strip's accessible, the last tab it reported as focused, and reports
// that tab as focused again when the strip next takes the focus, before the tab that has it.
// After a page switched while the strip had no focus, that record is stale: it is cleared, as
// it is before the strip first takes the focus, and gail then reports the strip, which screen
// readers pass over, followed by the current tab. A strip whose accessible is not made yet has
// no record.
constexpr char kGailFocusObjectKey[] = "gail-focus-object";

void ForgetFocusedTab(GtkNotebook* tabs, gpointer, guint, gpointer) {
  if (gtk_widget_has_focus(GTK_WIDGET(tabs))) return;
  if (AtkObject* made = Made(GTK_WIDGET(tabs))) {
    g_object_set_data(G_OBJECT(made), kGailFocusObjectKey, nullptr);
  }
}

}  // namespace

void AnnounceCurrentTabOnly(GtkNotebook* tabs) {
  if (Loaded()) g_signal_connect_after(tabs, "switch-page", G_CALLBACK(ForgetFocusedTab), nullptr);
}

void ReportActiveAgain(GtkWindow* window) {
  if (Loaded() && gtk_window_is_active(window)) {
    atk_object_notify_state_change(gtk_widget_get_accessible(GTK_WIDGET(window)), ATK_STATE_ACTIVE,
                                   TRUE);
  }
}

}  // namespace Accessibility
