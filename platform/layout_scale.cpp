// SPDX-License-Identifier: MIT
// Layout scaling: designed pixels multiplied by the desktop's text scale.
#include "platform/layout_scale.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace Platform {
namespace {

constexpr double kDesignDpi = 96;
constexpr double kDesignFontPoints = 10;

// Room for what the window manager puts around the client area (title bar, borders), which is
// not known before the window is shown, in designed pixels.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 32;

// A 32-bit property of the root window as longs, as the toolkit hands them over.
bool RootCardinals(GdkScreen* screen, const char* name, long* values, int count) {
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  const bool read =
      gdk_property_get(gdk_screen_get_root_window(screen), gdk_atom_intern_static_string(name),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 64, FALSE, &type, &format,
                       &length, &data) &&
      format == 32 && data && length >= static_cast<gint>(count * sizeof(long));
  if (read) std::copy_n(reinterpret_cast<const long*>(data), count, values);
  g_free(data);
  return read;
}

// The part of the screen a window may take: the monitor the toolkit centres new windows on
// (the one under the pointer), less the panels the window manager keeps clear (_NET_WORKAREA
// of the current desktop).
GdkRectangle WorkArea(GdkScreen* screen) {
  int x = 0;
  int y = 0;
  gdk_display_get_pointer(gdk_screen_get_display(screen), nullptr, &x, &y, nullptr);
  GdkRectangle area;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_point(screen, x, y), &area);
  long desktop = 0;
  if (!RootCardinals(screen, "_NET_CURRENT_DESKTOP", &desktop, 1) || desktop < 0 || desktop > 15)
    desktop = 0;
  long work[64] = {};
  if (RootCardinals(screen, "_NET_WORKAREA", work, static_cast<int>(4 * (desktop + 1)))) {
    const long* w = work + 4 * desktop;
    const GdkRectangle free = {static_cast<int>(w[0]), static_cast<int>(w[1]),
                               static_cast<int>(w[2]), static_cast<int>(w[3])};
    GdkRectangle both;
    if (gdk_rectangle_intersect(&area, &free, &both)) area = both;
  }
  return area;
}

// Pixel font sizes in a label's attributes (the about window's 22 px name) are designed pixels.
void ScaleFontSizes(GtkLabel* label, double factor) {
  PangoAttrList* attributes = gtk_label_get_attributes(label);
  if (!attributes) return;
  PangoAttrList* scaled = pango_attr_list_copy(attributes);
  PangoAttrList* none = pango_attr_list_filter(
      scaled,
      [](PangoAttribute* attribute, gpointer data) -> gboolean {
        if (attribute->klass->type == PANGO_ATTR_ABSOLUTE_SIZE) {
          auto* size = reinterpret_cast<PangoAttrSize*>(attribute);
          size->size = static_cast<int>(std::lround(size->size * *static_cast<double*>(data)));
        }
        return FALSE;
      },
      &factor);
  if (none) pango_attr_list_unref(none);
  gtk_label_set_attributes(label, scaled);
  pango_attr_list_unref(scaled);
}

// The check mark of a check box or radio button follows the text: its size and spacing are
// style properties, which only a resource-file style bound to the control's name can set.
void ScaleIndicator(GtkWidget* button, double factor) {
  gint size = 0;
  gint spacing = 0;
  gtk_widget_ensure_style(button);
  gtk_widget_style_get(button, "indicator-size", &size, "indicator-spacing", &spacing, nullptr);
  size = ScalePixels(size, factor);
  spacing = ScalePixels(spacing, factor);
  static std::set<std::pair<int, int>> defined;
  const std::string style =
      "VelmoraIndicator" + std::to_string(size) + "x" + std::to_string(spacing);
  std::string rc;
  if (defined.insert({size, spacing}).second) {
    rc = "style \"" + style + "\" { GtkCheckButton::indicator-size = " + std::to_string(size) +
         " GtkCheckButton::indicator-spacing = " + std::to_string(spacing) + " }\n";
  }
  rc += "widget \"*." + std::string(gtk_widget_get_name(button)) + "\" style \"" + style + "\"\n";
  gtk_rc_parse_string(rc.c_str());
  gtk_widget_reset_rc_styles(button);
}

// A spin button draws its arrows as many pixels wide as its font has points: right at the
// designed 96 dpi and 10 points only. Scaled, it takes its font at the same size given in
// pixels, which draws its text alike and its arrows in proportion to it.
void ScaleSpinArrows(GtkWidget* spin) {
  gtk_widget_ensure_style(spin);
  const PangoFontDescription* font = gtk_widget_get_style(spin)->font_desc;
  const double dpi = gdk_screen_get_resolution(gtk_widget_get_screen(spin));
  if (!font || pango_font_description_get_size_is_absolute(font) || dpi <= 0) return;
  const std::unique_ptr<PangoFontDescription, decltype(&pango_font_description_free)> pixels(
      pango_font_description_copy(font), pango_font_description_free);
  pango_font_description_set_absolute_size(pixels.get(),
                                           pango_font_description_get_size(font) * dpi / 72);
  gtk_widget_modify_font(spin, pixels.get());
}

void ScaleWidget(GtkWidget* widget, double factor) {
  int width = -1;
  int height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent && GTK_IS_FIXED(parent)) {
    // Edges are scaled, not lengths: controls that touch as designed still touch.
    int x = 0;
    int y = 0;
    gtk_container_child_get(GTK_CONTAINER(parent), widget, "x", &x, "y", &y, nullptr);
    const int left = ScalePixels(x, factor);
    const int top = ScalePixels(y, factor);
    if (width > 0) width = ScalePixels(x + width, factor) - left;
    if (height > 0) height = ScalePixels(y + height, factor) - top;
    gtk_fixed_move(GTK_FIXED(parent), widget, left, top);
  } else {
    if (width > 0) width = ScalePixels(width, factor);
    if (height > 0) height = ScalePixels(height, factor);
  }
  if (width > 0 || height > 0) gtk_widget_set_size_request(widget, width, height);
  if (GTK_IS_LABEL(widget)) ScaleFontSizes(GTK_LABEL(widget), factor);
  if (GTK_IS_CHECK_BUTTON(widget)) ScaleIndicator(widget, factor);
  if (GTK_IS_SPIN_BUTTON(widget)) ScaleSpinArrows(widget);
  if (GTK_IS_NOTEBOOK(widget)) {
    // The room round a tab's caption.
    guint across = 0;
    guint down = 0;
    g_object_get(widget, "tab-hborder", &across, "tab-vborder", &down, nullptr);
    g_object_set(widget, "tab-hborder", ScalePixels(static_cast<int>(across), factor),
                 "tab-vborder", ScalePixels(static_cast<int>(down), factor), nullptr);
  }
  // A list's and a button's insides are the toolkit's own; a frame's caption and a notebook's
  // tab captions are internal children, hence forall.
  if (!GTK_IS_CONTAINER(widget) || GTK_IS_COMBO_BOX(widget) || GTK_IS_BUTTON(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) { ScaleWidget(child, *static_cast<double*>(data)); },
      &factor);
}

}  // namespace

int ScalePixels(int designPixels, double factor) {
  return static_cast<int>(std::lround(designPixels * factor));
}

double DesktopTextScale() {
  static const double textScale = [] {
    GdkScreen* screen = gdk_screen_get_default();
    // The toolkit passes Xft/DPI to the screen when its settings object is made.
    GtkSettings* settings = gtk_settings_get_for_screen(screen);
    double dpi = gdk_screen_get_resolution(screen);
    if (dpi <= 0) dpi = kDesignDpi;  // none published: the toolkit draws at 96 dpi
    double points = kDesignFontPoints;
    gchar* name = nullptr;
    g_object_get(settings, "gtk-font-name", &name, nullptr);
    if (name) {
      PangoFontDescription* font = pango_font_description_from_string(name);
      const int size = pango_font_description_get_size(font);
      if (size > 0) {
        points = static_cast<double>(size) / PANGO_SCALE;
        if (pango_font_description_get_size_is_absolute(font)) points = points * 72 / dpi;
      }
      pango_font_description_free(font);
      g_free(name);
    }
    // To hundredths: a resolution the toolkit derives from the screen's size in millimetres
    // (when no settings daemon publishes one) is no more precise than that.
    const double scale = std::round(dpi / kDesignDpi * points / kDesignFontPoints * 100) / 100;
    return std::max(1.0, scale);
  }();
  return textScale;
}

double WindowScale(GdkScreen* screen, int designWidth, int designHeight) {
  const double text = DesktopTextScale();
  if (text == 1 || designWidth <= 0 || designHeight <= 0) return text;
  const GdkRectangle area = WorkArea(screen);
  const double fit = std::min((area.width - kFrameAllowanceWidth * text) / designWidth,
                              (area.height - kFrameAllowanceHeight * text) / designHeight);
  return std::max(1.0, std::min(text, fit));
}

int MaxClientWidth(GdkScreen* screen, double factor) {
  return WorkArea(screen).width - ScalePixels(kFrameAllowanceWidth, factor);
}

double ScaleToDesktop(GtkWindow* window) {
  if (DesktopTextScale() == 1) return 1;
  int width = -1;
  int height = -1;
  if (GtkWidget* client = gtk_bin_get_child(GTK_BIN(window)))
    gtk_widget_get_size_request(client, &width, &height);
  const double factor = WindowScale(gtk_window_get_screen(window), width, height);
  if (factor != 1) ScaleWidget(GTK_WIDGET(window), factor);
  return factor;
}

}  // namespace Platform
