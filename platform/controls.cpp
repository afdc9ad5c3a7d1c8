// SPDX-License-Identifier: MIT
// Frames, pictures, button style and rules shared by both windows.
#include "platform/controls.h"

#include <set>
#include <string>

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

}  // namespace

void RestrictFrame(GtkWindow* window, TFrameButtons buttons) {
  g_signal_connect(window, "realize", G_CALLBACK(RestrictRealizedFrame),
                   GINT_TO_POINTER(static_cast<int>(buttons)));
}

GdkPixbuf* NewPixbuf(const TPicture& picture) {
  return gdk_pixbuf_new_from_data(picture.rgba, GDK_COLORSPACE_RGB, TRUE, 8, picture.width,
                                  picture.height, picture.width * 4, nullptr, nullptr);
}

void SetPicture(GtkImage* image, const TPicture& picture, const TPicture& doubled, double scale) {
  const int width = ScalePixels(picture.width, scale);
  const int height = ScalePixels(picture.height, scale);
  GdkPixbuf* pixbuf = nullptr;
  if (width == picture.width && height == picture.height) {
    pixbuf = NewPixbuf(picture);
  } else if (width == doubled.width && height == doubled.height) {
    pixbuf = NewPixbuf(doubled);
  } else {
    GdkPixbuf* source = NewPixbuf(doubled);
    pixbuf = gdk_pixbuf_scale_simple(
        source, width, height, width < doubled.width ? GDK_INTERP_HYPER : GDK_INTERP_BILINEAR);
    g_object_unref(source);
  }
  gtk_image_set_from_pixbuf(image, pixbuf);
  g_object_unref(pixbuf);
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

void SetLabelText(GtkLabel* label, const std::string& text) {
  if (text != gtk_label_get_text(label)) gtk_label_set_text(label, text.c_str());
}

void OneTabStopForEditableList(GtkComboBox* combo) {
  // Only the entry is in the list's focus chain. The button keeps its focus padding (a button
  // that cannot take the focus draws its arrow larger) and takes the focus when clicked.
  GList* chain = g_list_append(nullptr, gtk_bin_get_child(GTK_BIN(combo)));
  gtk_container_set_focus_chain(GTK_CONTAINER(combo), chain);
  g_list_free(chain);
}

}  // namespace Platform
