// SPDX-License-Identifier: MIT
// Frames, pictures, button style and rules shared by both windows.
#include "platform/controls.h"

#include <set>
#include <string>

#include "base/glib_ptr.h"
#include "platform/layout_scale.h"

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
  const int width = ScalePixels(picture.width, scale);
  const int height = ScalePixels(picture.height, scale);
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
  // The spacing is a style property, which only a resource-file style can set; the style is
  // bound to the button's name, the control's design name.
  static std::set<int> defined;
  const int spacing = ScalePixels(8, scale);
  const std::string style = "VelmoraImageButton" + (spacing == 8 ? "" : std::to_string(spacing));
  std::string rc;
  if (defined.insert(spacing).second) {
    rc = "style \"" + style + "\" { GtkButton::image-spacing = " + std::to_string(spacing) + " }\n";
  }
  rc += "widget \"*.";
  rc += gtk_widget_get_name(GTK_WIDGET(button));
  rc += "\" style \"" + style + "\"\n";
  gtk_rc_parse_string(rc.c_str());
  gtk_widget_reset_rc_styles(GTK_WIDGET(button));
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
