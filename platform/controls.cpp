// SPDX-License-Identifier: MIT
// Frames, pictures, button style and rules shared by both windows.
#include "platform/controls.h"

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/glib_ptr.h"

namespace Platform {
namespace {

void RestrictRealizedFrame(GtkWidget* window, gpointer buttons) {
  const bool minimise =
      static_cast<TFrameButtons>(GPOINTER_TO_INT(buttons)) == TFrameButtons::kMinimiseAndClose;
  GdkWindow* frame = gtk_widget_get_window(window);
  const int functions = GDK_FUNC_MOVE | GDK_FUNC_CLOSE | (minimise ? GDK_FUNC_MINIMIZE : 0);
  const int decorations =
      GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU | (minimise ? GDK_DECOR_MINIMIZE : 0);
  gdk_window_set_functions(frame, static_cast<GdkWMFunction>(functions));
  gdk_window_set_decorations(frame, static_cast<GdkWMDecoration>(decorations));
}

int Scaled(int designPixels, double scale) {
  return static_cast<int>(std::lround(designPixels * scale));
}

// The toolkit's style holding each distinct set of properties, parsed once in the run: the
// toolkit keeps every parsed string for good (to parse it again on a theme change), so a string
// parsed at each desktop change would make memory and theme changes grow without end.
GtkRcStyle* StyleHolding(const std::string& properties) {
  static std::map<std::string, GtkRcStyle*> styles;
  const auto [known, first] = styles.try_emplace(properties, nullptr);
  if (!first) return known->second;
  // Bound to a widget path no control has, only to be looked up by it.
  const std::string name = "velmora-style-" + std::to_string(styles.size());
  const std::string rc = "style \"" + name + "\" { " + properties + " }\nwidget \"" + name +
                         "\" style \"" + name + "\"\n";
  gtk_rc_parse_string(rc.c_str());
  GtkStyle* style =
      gtk_rc_get_style_by_paths(gtk_settings_get_default(), name.c_str(), nullptr, G_TYPE_NONE);
  if (!style) g_error("style properties not understood: %s", properties.c_str());
  known->second = style->rc_style;
  gtk_rc_style_ref(known->second);
  return known->second;
}

// The one rule behind every SetText: a control without a text yet (NULL) is always written.
template <class W>
void SetIfChanged(W* widget, const std::string& text, const gchar* (*shown)(W*),
                  void (*write)(W*, const gchar*)) {
  const gchar* current = shown(widget);
  if (!current || text != current) write(widget, text.c_str());
}

}  // namespace

void RestrictFrame(GtkWindow* window, TFrameButtons buttons) {
  g_signal_connect(window, "realize", G_CALLBACK(RestrictRealizedFrame),
                   GINT_TO_POINTER(static_cast<int>(buttons)));
}

Base::TObjectRef<GdkPixbuf> NewPixbuf(const Base::TPicture& picture) {
  return Base::TObjectRef<GdkPixbuf>(
      gdk_pixbuf_new_from_data(picture.rgba, GDK_COLORSPACE_RGB, TRUE, 8, picture.width,
                               picture.height, picture.width * 4, nullptr, nullptr));
}

void SetPicture(GtkImage* image, const Base::TPicture& picture, const Base::TPicture& doubled,
                double scale) {
  const int width = Scaled(picture.width, scale);
  const int height = Scaled(picture.height, scale);
  Base::TObjectRef<GdkPixbuf> pixbuf;
  if (width == picture.width && height == picture.height) {
    pixbuf = NewPixbuf(picture);
  } else if (width == doubled.width && height == doubled.height) {
    pixbuf = NewPixbuf(doubled);
  } else {
    pixbuf.reset(
        gdk_pixbuf_scale_simple(NewPixbuf(doubled).get(), width, height,
                                width < doubled.width ? GDK_INTERP_HYPER : GDK_INTERP_BILINEAR));
  }
  gtk_image_set_from_pixbuf(image, pixbuf.get());
}

void UseImageButtonStyle(GtkButton* button, double scale) {
  SetStyleProperties(GTK_WIDGET(button),
                     "GtkButton::image-spacing = " + std::to_string(Scaled(8, scale)));
}

void SetStyleProperties(GtkWidget* control, const std::string& properties) {
  static const GQuark kBound = g_quark_from_static_string("velmora-style-properties");
  const auto* bound =
      static_cast<const std::string*>(g_object_get_qdata(G_OBJECT(control), kBound));
  if (bound && *bound == properties) return;  // a new style would be laid out anew for nothing
  g_object_set_qdata_full(G_OBJECT(control), kBound, new std::string(properties),
                          [](gpointer kept) { delete static_cast<std::string*>(kept); });
  // The control's own style: it takes it at once, and the one it replaces is freed with the
  // styles the toolkit made from it.
  gtk_widget_modify_style(control, StyleHolding(properties));
}

void SetFocusOrder(GtkContainer* container, GList* controls) {
  // The toolkit follows a focus chain only through a container's own children: each container
  // on the way down to a control gets the chain of its children that lead to the controls.
  std::vector<std::pair<GtkWidget*, Base::TGlibList>> chains;
  const auto chainOf = [&](GtkWidget* parent) -> Base::TGlibList& {
    for (auto& [holder, chain] : chains) {
      if (holder == parent) return chain;
    }
    return chains.emplace_back(parent, nullptr).second;
  };
  for (GList* c = controls; c; c = c->next) {
    for (GtkWidget* w = GTK_WIDGET(c->data); w && w != GTK_WIDGET(container);) {
      GtkWidget* parent = gtk_widget_get_parent(w);
      if (!parent) break;
      Base::TGlibList& chain = chainOf(parent);
      if (!g_list_find(chain.get(), w)) chain.reset(g_list_append(chain.release(), w));
      w = parent;
    }
  }
  for (auto& [holder, chain] : chains)
    gtk_container_set_focus_chain(GTK_CONTAINER(holder), chain.get());
}

void PaintRule(GtkWidget* rule, GtkWidget* window) {
  gtk_widget_ensure_style(window);
  gtk_widget_modify_bg(rule, GTK_STATE_NORMAL, &gtk_widget_get_style(window)->fg[GTK_STATE_NORMAL]);
}

void SetText(GtkLabel* label, const std::string& text) {
  SetIfChanged(label, text, gtk_label_get_text, gtk_label_set_text);
}
void SetText(GtkEntry* entry, const std::string& text) {
  SetIfChanged(entry, text, gtk_entry_get_text, gtk_entry_set_text);
}
void SetText(GtkButton* button, const std::string& text) {
  SetIfChanged(button, text, gtk_button_get_label, gtk_button_set_label);
}
void SetText(GtkFrame* frame, const std::string& text) {
  SetIfChanged(frame, text, gtk_frame_get_label, gtk_frame_set_label);
}
void SetText(GtkWindow* window, const std::string& text) {
  SetIfChanged(window, text, gtk_window_get_title, gtk_window_set_title);
}

void OneTabStopForEditableList(GtkComboBox* combo) {
  // Only the entry is in the list's focus chain. The button keeps its focus padding (a button
  // that cannot take the focus draws its arrow larger) and takes the focus when clicked.
  const Base::TGlibList chain(g_list_append(nullptr, gtk_bin_get_child(GTK_BIN(combo))));
  gtk_container_set_focus_chain(GTK_CONTAINER(combo), chain.get());
}

}  // namespace Platform
