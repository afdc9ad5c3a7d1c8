// SPDX-License-Identifier: MIT
// Copying what a window shows to the clipboard: Ctrl+Shift+C and a right-click menu.
#include "platform/clipboard.h"

#include <algorithm>

#include <gdk/gdkkeysyms.h>

#include "base/glib_ptr.h"
#include "platform/error_report.h"

namespace Platform {
namespace {

// What EnableCopying keeps on its window, freed with it.
struct TCopier {
  TCopying copying;
  GtkWindow* window = nullptr;
  GClosure* copyAllKey = nullptr;  // Ctrl+Shift+C, shown in the menu beside its item
  GtkWidget* menu = nullptr;       // destroyed with the window
  GtkWidget* copyOneItem = nullptr;
  std::string clicked;  // the text the menu's first item copies
};

void Copied(TCopier& copier, const std::string& text) {
  CopyToClipboard(GTK_WIDGET(copier.window), text);
  if (!copier.copying.copied) return;
  GtkWidget* focus = gtk_window_get_focus(copier.window);
  copier.copying.copied(focus ? focus : GTK_WIDGET(copier.window));
}

void CopyAll(TCopier& copier) {
  const std::vector<TCopyable> shown = copier.copying.shown();
  if (!shown.empty()) Copied(copier, CopyLines(shown));
}

gboolean CopyAllByKey(GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer copier) {
  Guarded([copier] { CopyAll(*static_cast<TCopier*>(copier)); });
  return TRUE;
}

void CopyAllChosen(GtkMenuItem*, gpointer copier) {
  Guarded([copier] { CopyAll(*static_cast<TCopier*>(copier)); });
}

void CopyOneChosen(GtkMenuItem*, gpointer data) {
  Guarded([data] {
    auto* copier = static_cast<TCopier*>(data);
    Copied(*copier, copier->clicked);
  });
}

// Whether the pointer of a button event, anywhere in the window, lies on the control.
bool Under(GtkWidget* control, GtkWindow* window, const GdkEventButton* event) {
  if (!control || !gtk_widget_is_drawable(control)) return false;
  gint originX = 0;
  gint originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &originX, &originY);
  gint x = 0;
  gint y = 0;
  if (!gtk_widget_translate_coordinates(GTK_WIDGET(window), control,
                                        static_cast<gint>(event->x_root) - originX,
                                        static_cast<gint>(event->y_root) - originY, &x, &y)) {
    return false;
  }
  GtkAllocation box;
  gtk_widget_get_allocation(control, &box);
  return x >= 0 && y >= 0 && x < box.width && y < box.height;
}

// Whether the pointer of a button event lies within the box that holds the text's control and
// the rest of its row.
bool UnderRow(const TCopyable& text, GtkWindow* window, const GdkEventButton* event) {
  gint originX = 0;
  gint originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &originX, &originY);
  const gint x = static_cast<gint>(event->x_root) - originX;
  const gint y = static_cast<gint>(event->y_root) - originY;
  bool found = false;
  gint left = 0, top = 0, right = 0, bottom = 0;
  std::vector<GtkWidget*> widgets = text.row;
  widgets.push_back(text.control);
  for (GtkWidget* widget : widgets) {
    gint wx = 0;
    gint wy = 0;
    if (!widget || !gtk_widget_is_drawable(widget) ||
        !gtk_widget_translate_coordinates(widget, GTK_WIDGET(window), 0, 0, &wx, &wy)) {
      continue;
    }
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    left = found ? std::min(left, wx) : wx;
    top = found ? std::min(top, wy) : wy;
    right = found ? std::max(right, wx + box.width) : wx + box.width;
    bottom = found ? std::max(bottom, wy + box.height) : wy + box.height;
    found = true;
  }
  return found && x >= left && y >= top && x < right && y < bottom;
}

// The menu's texts are drawn as the window's: it is there when the window is laid out, which
// draws them smaller with the window's where the screen cannot hold the desktop's text size.
void MakeMenu(TCopier& copier) {
  copier.menu = gtk_menu_new();
  copier.copyOneItem = gtk_menu_item_new_with_label(copier.copying.copyOne.c_str());
  GtkWidget* all = gtk_menu_item_new_with_label(copier.copying.copyAll.c_str());
  g_signal_connect(copier.copyOneItem, "activate", G_CALLBACK(CopyOneChosen), &copier);
  g_signal_connect(all, "activate", G_CALLBACK(CopyAllChosen), &copier);
  gtk_menu_shell_append(GTK_MENU_SHELL(copier.menu), copier.copyOneItem);
  gtk_menu_shell_append(GTK_MENU_SHELL(copier.menu), all);
  gtk_widget_show_all(copier.menu);
  // The item shows the shortcut that does the same.
  gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(all))),
                                    copier.copyAllKey);
  gtk_widget_set_name(copier.menu, "CopyMenu");
  gtk_menu_attach_to_widget(GTK_MENU(copier.menu), GTK_WIDGET(copier.window), nullptr);
}

void ShowMenu(TCopier& copier, const GdkEventButton* event) {
  // An empty result (a group with nothing to show) has nothing to copy alone.
  gtk_widget_set_sensitive(copier.copyOneItem, !copier.clicked.empty());
  gtk_menu_popup(GTK_MENU(copier.menu), nullptr, nullptr, nullptr, nullptr, event->button,
                 event->time);
}

// A right-click that no control took: on a text offered for copying, the menu opens.
gboolean ButtonPressed(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 3) return FALSE;
  auto* copier = static_cast<TCopier*>(data);
  bool shown = false;
  Guarded([&] {
    for (const TCopyable& text : copier->copying.shown()) {
      // A control that takes no click cannot be right-clicked itself: its row stands for it.
      const bool onIt = Under(text.control, copier->window, event) ||
                        (text.control && !gtk_widget_is_sensitive(text.control) &&
                         UnderRow(text, copier->window, event));
      if (!onIt) continue;
      copier->clicked = text.text;
      ShowMenu(*copier, event);
      shown = true;
      return;
    }
  });
  return shown;
}

// A text entry's own menu (cut, copy, paste) offers the window's texts too: a result beside the
// entry may be one that takes no click.
void AddCopyAllItem(GtkEntry*, GtkMenu* menu, gpointer data) {
  Guarded([&] {
    auto* copier = static_cast<TCopier*>(data);
    GtkWidget* separator = gtk_separator_menu_item_new();
    GtkWidget* all = gtk_menu_item_new_with_label(copier->copying.copyAll.c_str());
    g_signal_connect(all, "activate", G_CALLBACK(CopyAllChosen), copier);
    gtk_accel_label_set_accel_closure(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(all))),
                                      copier->copyAllKey);
    gtk_widget_show(separator);
    gtk_widget_show(all);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), separator);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), all);
  });
}

void OfferInEntryMenus(GtkWidget* widget, gpointer copier) {
  if (GTK_IS_ENTRY(widget)) {
    g_signal_connect(widget, "populate-popup", G_CALLBACK(AddCopyAllItem), copier);
  }
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), OfferInEntryMenus, copier);
  }
}

void FreeCopier(gpointer copier) {
  delete static_cast<TCopier*>(copier);
}

}  // namespace

std::string CopyLines(const std::vector<TCopyable>& texts) {
  std::string lines;
  for (const TCopyable& text : texts) lines += text.caption + '\t' + text.text + '\n';
  return lines;
}

void CopyToClipboard(GtkWidget* widget, const std::string& text) {
  GtkClipboard* clipboard = gtk_widget_get_clipboard(widget, GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(clipboard, text.data(), static_cast<gint>(text.size()));
  // Every form of the text may be kept by a clipboard manager (set_text says so too; the
  // hand-over depends on it): the toolkit offers the clipboard to one when its main loop ends,
  // gtk_main storing each storable clipboard on its way out.
  gtk_clipboard_set_can_store(clipboard, nullptr, 0);
}

void EnableCopying(GtkWindow* window, TCopying copying) {
  auto* copier = new TCopier;
  copier->copying = std::move(copying);
  copier->window = window;
  g_object_set_data_full(G_OBJECT(window), "velmora-copier", copier, FreeCopier);
  // An accelerator of the window: the window takes it before the control with the focus, so
  // it works in every control, entries included.
  const Base::TObjectRef<GtkAccelGroup> keys(gtk_accel_group_new());
  copier->copyAllKey = g_cclosure_new(G_CALLBACK(CopyAllByKey), copier, nullptr);
  gtk_accel_group_connect(keys.get(), GDK_KEY_c,
                          static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_SHIFT_MASK),
                          GTK_ACCEL_VISIBLE, copier->copyAllKey);
  gtk_window_add_accel_group(window, keys.get());
  // Labels and pictures have no window of their own: their clicks reach the window.
  gtk_widget_add_events(GTK_WIDGET(window), GDK_BUTTON_PRESS_MASK);
  g_signal_connect(window, "button-press-event", G_CALLBACK(ButtonPressed), copier);
  OfferInEntryMenus(GTK_WIDGET(window), copier);
  MakeMenu(*copier);
}

}  // namespace Platform
