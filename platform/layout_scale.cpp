// SPDX-License-Identifier: MIT
// Layout scaling: designed pixels multiplied by the desktop's text scale, and kept as designed
// for the next time the desktop changes.
#include "platform/layout_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/controls.h"

namespace Platform {
namespace {

constexpr double kDesignDpi = 96;
constexpr double kDesignFontPoints = 10;

// Room for what the window manager puts around the client area (title bar, borders), which is
// not known before the window is shown, in designed pixels.
constexpr int kFrameAllowanceWidth = 8;
constexpr int kFrameAllowanceHeight = 32;

using TFontDescription = Base::TBoxedPtr<PangoFontDescription, pango_font_description_get_type>;
using TAttributes = Base::TBoxedPtr<PangoAttrList, pango_attr_list_get_type>;

// count 32-bit items of a property of the root window from item first on, as the longs the
// toolkit hands them over as.
bool RootCardinals(GdkScreen* screen, const char* name, int first, long* values, int count) {
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  // The offset is in 32-bit items, the length in bytes.
  gdk_property_get(gdk_screen_get_root_window(screen), gdk_atom_intern_static_string(name),
                   gdk_atom_intern_static_string("CARDINAL"), first, 4 * count, FALSE, &type,
                   &format, &length, &data);
  const Base::TGlibPtr<guchar> owned(data);
  const bool read = format == 32 && owned && length >= static_cast<gint>(count * sizeof(long));
  if (read) std::copy_n(reinterpret_cast<const long*>(owned.get()), count, values);
  return read;
}

// The resolution the toolkit draws text at: what Xft/DPI says, else 96 dpi.
double Resolution(GdkScreen* screen) {
  // The toolkit passes Xft/DPI to the screen when its settings object is made.
  gtk_settings_get_for_screen(screen);
  const double dpi = gdk_screen_get_resolution(screen);
  return dpi > 0 ? dpi : kDesignDpi;
}

TFontDescription DesktopFont() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  const Base::TGlibString owned(name);
  return TFontDescription(pango_font_description_from_string(owned ? owned.get() : ""));
}

// The font's size in points at this resolution; 10 when none is given.
double FontPoints(const PangoFontDescription* font, double dpi) {
  const int size = pango_font_description_get_size(font);
  if (size <= 0) return kDesignFontPoints;
  const double points = static_cast<double>(size) / PANGO_SCALE;
  return pango_font_description_get_size_is_absolute(font) ? points * 72 / dpi : points;
}

// A check box's or radio button's mark as the theme draws it, per control name: read before
// any style of ours is given to a control of that name.
std::pair<int, int> ThemeIndicator(GtkWidget* button) {
  static std::map<std::string, std::pair<int, int>> theme;
  const auto known = theme.find(gtk_widget_get_name(button));
  if (known != theme.end()) return known->second;
  gint size = 0;
  gint spacing = 0;
  gtk_widget_ensure_style(button);
  gtk_widget_style_get(button, "indicator-size", &size, "indicator-spacing", &spacing, nullptr);
  return theme[gtk_widget_get_name(button)] = {size, spacing};
}

// The check mark of a check box or radio button follows the text: its size and spacing are
// style properties.
void ScaleIndicator(GtkWidget* button, double factor) {
  const auto [size, spacing] = ThemeIndicator(button);
  SetStyleProperties(
      button,
      "GtkCheckButton::indicator-size = " + std::to_string(ScalePixels(size, factor)) +
          " GtkCheckButton::indicator-spacing = " + std::to_string(ScalePixels(spacing, factor)));
}

// A spin button draws its arrows as many pixels wide as its font has points: right at the
// designed 96 dpi and 10 points only. Scaled, it takes its font at the same size given in
// pixels, which draws its text alike and its arrows in proportion to it.
void ScaleSpinArrows(GtkWidget* spin) {
  // From the theme's font again, not the one given at the last scaling.
  gtk_widget_modify_font(spin, nullptr);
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

// A container's length (a spacing, a border, a padding of child when given): the design's gaps.
void ScaleLength(GObject* object, GtkWidget* child, const char* property, double factor,
                 TDesign* design) {
  guint value = 0;
  if (child) {
    gtk_container_child_get(GTK_CONTAINER(object), child, property, &value, nullptr);
  } else {
    g_object_get(object, property, &value, nullptr);
  }
  if (value == 0) return;
  design->KeepLength(object, child, property, value);
  const auto scaled = static_cast<guint>(ScalePixels(static_cast<int>(value), factor));
  if (child) {
    gtk_container_child_set(GTK_CONTAINER(object), child, property, scaled, nullptr);
  } else {
    g_object_set(object, property, scaled, nullptr);
  }
}

void ScaleLengths(GtkWidget* widget, double factor, TDesign* design) {
  GObject* object = G_OBJECT(widget);
  if (GTK_IS_CONTAINER(widget)) ScaleLength(object, nullptr, "border-width", factor, design);
  if (GTK_IS_BOX(widget)) ScaleLength(object, nullptr, "spacing", factor, design);
  if (GTK_IS_TABLE(widget)) {
    ScaleLength(object, nullptr, "row-spacing", factor, design);
    ScaleLength(object, nullptr, "column-spacing", factor, design);
  }
  if (GTK_IS_ALIGNMENT(widget)) {
    for (const char* side : {"top-padding", "bottom-padding", "left-padding", "right-padding"})
      ScaleLength(object, nullptr, side, factor, design);
  }
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent && GTK_IS_TABLE(parent)) {
    ScaleLength(G_OBJECT(parent), widget, "x-padding", factor, design);
    ScaleLength(G_OBJECT(parent), widget, "y-padding", factor, design);
  }
  if (parent && GTK_IS_BOX(parent))
    ScaleLength(G_OBJECT(parent), widget, "padding", factor, design);
}

void ScaleWidget(GtkWidget* widget, double factor, TDesign* design) {
  ScaleLengths(widget, factor, design);
  // A box still set on a control is a picture's or a rule's: it keeps its size, scaled.
  int width = -1;
  int height = -1;
  gtk_widget_get_size_request(widget, &width, &height);
  if (width > 0 || height > 0) {
    design->KeepBox(widget);
    gtk_widget_set_size_request(widget, width > 0 ? ScalePixels(width, factor) : -1,
                                height > 0 ? ScalePixels(height, factor) : -1);
  }
  if (GTK_IS_LABEL(widget) && gtk_label_get_attributes(GTK_LABEL(widget)))
    ScaleFontSizes(GTK_LABEL(widget), factor, design);
  if (GTK_IS_CHECK_BUTTON(widget)) {
    design->KeepIndicator(widget);
    ScaleIndicator(widget, factor);
  }
  if (GTK_IS_SPIN_BUTTON(widget)) ScaleSpinArrows(widget);
  if (GTK_IS_NOTEBOOK(widget)) {
    // The room round a tab's caption.
    design->KeepTabBorders(GTK_NOTEBOOK(widget));
    guint across = 0;
    guint down = 0;
    g_object_get(widget, "tab-hborder", &across, "tab-vborder", &down, nullptr);
    g_object_set(widget, "tab-hborder", ScalePixels(static_cast<int>(across), factor),
                 "tab-vborder", ScalePixels(static_cast<int>(down), factor), nullptr);
  }
  // A list's and a button's insides are the toolkit's own; a frame's caption and a notebook's
  // tab captions are internal children, hence forall.
  if (!GTK_IS_CONTAINER(widget) || GTK_IS_COMBO_BOX(widget) || GTK_IS_BUTTON(widget)) return;
  struct TScaling {
    double factor;
    TDesign* design;
  } scaling{factor, design};
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        const auto* s = static_cast<const TScaling*>(data);
        ScaleWidget(child, s->factor, s->design);
      },
      &scaling);
}

GdkRectangle MonitorOf(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkWindow* shown = gtk_widget_get_window(GTK_WIDGET(window));
  int monitor = 0;
  if (shown && gtk_widget_get_mapped(GTK_WIDGET(window))) {
    monitor = gdk_screen_get_monitor_at_window(screen, shown);
  } else {
    int x = 0;
    int y = 0;
    gdk_display_get_pointer(gdk_screen_get_display(screen), nullptr, &x, &y, nullptr);
    monitor = gdk_screen_get_monitor_at_point(screen, x, y);
  }
  GdkRectangle area;
  gdk_screen_get_monitor_geometry(screen, monitor, &area);
  return area;
}

// Where the toolkit centres a window with a client area of this size, its frame's corner (a
// centred window's frame lies wholly in the work area: the window manager moves one that
// would reach under a panel).
GdkPoint CentredCorner(const GdkRectangle& monitor, const GdkRectangle& work, int width, int height,
                       int frameWidth, int frameHeight) {
  GdkPoint corner = {monitor.x + (monitor.width - width) / 2,
                     monitor.y + (monitor.height - height) / 2};
  corner.x = std::max(work.x, std::min(corner.x, work.x + work.width - frameWidth));
  corner.y = std::max(work.y, std::min(corner.y, work.y + work.height - frameHeight));
  return corner;
}

}  // namespace

int ScalePixels(int designPixels, double factor) {
  return static_cast<int>(std::lround(designPixels * factor));
}

void ScaleFontSizes(GtkLabel* label, double factor, TDesign* design) {
  PangoAttrList* designed = design->FontSizesAsDesigned(label);
  if (!designed) return;
  const TAttributes scaled(pango_attr_list_copy(designed));
  // What the filter takes out of the list (nothing: it only rewrites sizes in place).
  const TAttributes none(pango_attr_list_filter(
      scaled.get(),
      [](PangoAttribute* attribute, gpointer data) -> gboolean {
        if (attribute->klass->type == PANGO_ATTR_ABSOLUTE_SIZE) {
          auto* size = reinterpret_cast<PangoAttrSize*>(attribute);
          size->size = static_cast<int>(std::lround(size->size * *static_cast<double*>(data)));
        }
        return FALSE;
      },
      &factor));
  gtk_label_set_attributes(label, scaled.get());
}

double DesktopTextScale() {
  const double dpi = Resolution(gdk_screen_get_default());
  const double points = FontPoints(DesktopFont().get(), dpi);
  // To hundredths: a resolution the toolkit derives from the screen's size in millimetres
  // (when no settings daemon publishes one) is no more precise than that.
  const double scale = std::round(dpi / kDesignDpi * points / kDesignFontPoints * 100) / 100;
  return std::max(1.0, scale);
}

double DesktopFontPixels() {
  const double dpi = Resolution(gdk_screen_get_default());
  return FontPoints(DesktopFont().get(), dpi) * dpi / 72;
}

TFontDescription DesktopFontAtPixels(double pixels) {
  TFontDescription font = DesktopFont();
  pango_font_description_set_absolute_size(font.get(), pixels * PANGO_SCALE);
  return font;
}

GdkRectangle WorkArea(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkRectangle area = MonitorOf(window);
  // One desktop's four values, whatever the number of desktops.
  long desktop = 0;
  if (!RootCardinals(screen, "_NET_CURRENT_DESKTOP", 0, &desktop, 1) || desktop < 0 ||
      desktop > G_MAXINT / 4)
    desktop = 0;
  long work[4] = {};
  if (RootCardinals(screen, "_NET_WORKAREA", static_cast<int>(4 * desktop), work, 4)) {
    const GdkRectangle free = {static_cast<int>(work[0]), static_cast<int>(work[1]),
                               static_cast<int>(work[2]), static_cast<int>(work[3])};
    GdkRectangle both;
    if (gdk_rectangle_intersect(&area, &free, &both)) area = both;
  }
  return area;
}

double WindowScale(GtkWindow* window, int designWidth, int designHeight) {
  const double text = DesktopTextScale();
  if (text == 1 || designWidth <= 0 || designHeight <= 0) return text;
  // The frame's allowance is scaled with the window (MaxClientWidth, MaxClientHeight).
  const GdkRectangle area = WorkArea(window);
  const double fit =
      std::min(static_cast<double>(area.width) / (designWidth + kFrameAllowanceWidth),
               static_cast<double>(area.height) / (designHeight + kFrameAllowanceHeight));
  return std::max(1.0, std::min(text, fit));
}

int MaxClientWidth(GtkWindow* window, double factor) {
  return std::min(kMaxWindowSize,
                  WorkArea(window).width - ScalePixels(kFrameAllowanceWidth, factor));
}

int MaxClientHeight(GtkWindow* window, double factor) {
  return std::min(kMaxWindowSize,
                  WorkArea(window).height - ScalePixels(kFrameAllowanceHeight, factor));
}

void ScaleWindow(GtkWindow* window, double factor, TDesign* design) {
  ScaleWidget(GTK_WIDGET(window), factor, design);
}

// ---- The design kept ----

void TDesign::KeepBox(GtkWidget* widget) {
  const auto [box, added] = boxes_.try_emplace(widget);
  if (!added) return;
  gtk_widget_get_size_request(widget, &box->second.width, &box->second.height);
}

void TDesign::KeepFontSizes(GtkLabel* label) {
  if (fontSizes_.count(label)) return;
  PangoAttrList* attributes = gtk_label_get_attributes(label);
  fontSizes_.emplace(label, TAttributes(attributes ? pango_attr_list_ref(attributes) : nullptr));
}

PangoAttrList* TDesign::FontSizesAsDesigned(GtkLabel* label) {
  KeepFontSizes(label);
  return fontSizes_.at(label).get();
}

void TDesign::KeepTabBorders(GtkNotebook* notebook) {
  if (tabBorders_.count(notebook)) return;
  guint across = 0;
  guint down = 0;
  g_object_get(notebook, "tab-hborder", &across, "tab-vborder", &down, nullptr);
  tabBorders_.emplace(notebook, std::make_pair(across, down));
}

void TDesign::KeepIndicator(GtkWidget* checkButton) {
  if (std::find(indicators_.begin(), indicators_.end(), checkButton) == indicators_.end())
    indicators_.push_back(checkButton);
}

void TDesign::KeepCut(GtkLabel* label, GtkWidget* control) {
  if (cuts_.count(label)) return;
  TCut& cut = cuts_[label];
  cut.mode = gtk_label_get_ellipsize(label);
  cut.control = control;
  cut.tooltip.reset(gtk_widget_get_tooltip_text(control));
}

void TDesign::KeepCells(GObject* cell) {
  if (cells_.count(cell)) return;
  TCells& kept = cells_[cell];
  g_object_get(cell, "ellipsize", &kept.mode, "width", &kept.width, nullptr);
}

void TDesign::KeepFont(GtkWidget* widget) {
  fonts_.insert(widget);
}

void TDesign::KeepLength(GObject* object, GtkWidget* child, const char* property, guint value) {
  for (const TLength& kept : lengths_) {
    if (kept.object == object && kept.child == child && kept.property == property) return;
  }
  lengths_.push_back({object, child, property, value});
}

void TDesign::Restore() {
  for (const auto& [widget, box] : boxes_)
    gtk_widget_set_size_request(widget, box.width, box.height);
  for (const auto& [label, attributes] : fontSizes_)
    gtk_label_set_attributes(label, attributes.get());
  for (const auto& [notebook, borders] : tabBorders_) {
    g_object_set(notebook, "tab-hborder", borders.first, "tab-vborder", borders.second, nullptr);
  }
  for (GtkWidget* button : indicators_) ScaleIndicator(button, 1);
  for (const auto& [label, cut] : cuts_) {
    gtk_label_set_ellipsize(label, cut.mode);
    gtk_widget_set_tooltip_text(cut.control, cut.tooltip.get());
  }
  for (const auto& [cell, kept] : cells_) {
    g_object_set(cell, "ellipsize", kept.mode, "width", kept.width, nullptr);
  }
  for (GtkWidget* widget : fonts_) gtk_widget_modify_font(widget, nullptr);
  for (const TLength& kept : lengths_) {
    if (kept.child) {
      gtk_container_child_set(GTK_CONTAINER(kept.object), kept.child, kept.property, kept.value,
                              nullptr);
    } else {
      g_object_set(kept.object, kept.property, kept.value, nullptr);
    }
  }
  Forget();
}

void TDesign::Forget() {
  boxes_.clear();
  fontSizes_.clear();
  tabBorders_.clear();
  indicators_.clear();
  cuts_.clear();
  cells_.clear();
  fonts_.clear();
  lengths_.clear();
}

// ---- Following the desktop ----

namespace {

struct TFollower {
  void (*changed)(gpointer) = nullptr;
  gpointer data = nullptr;
  guint idle = 0;
  double dpi = 0;
  std::string font;
};

std::string FontName() {
  gchar* name = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
  return Base::TakeString(name);
}

gboolean DesktopTextSettled(gpointer data) {
  auto* follower = static_cast<TFollower*>(data);
  follower->idle = 0;
  const double dpi = Resolution(gdk_screen_get_default());
  std::string font = FontName();
  if (dpi == follower->dpi && font == follower->font) return FALSE;
  follower->dpi = dpi;
  follower->font = std::move(font);
  follower->changed(follower->data);
  return FALSE;
}

void DesktopTextChanged(GObject*, GParamSpec*, gpointer data) {
  auto* follower = static_cast<TFollower*>(data);
  // Ahead of the toolkit's own layout, which would lay the window out once with the new text in
  // the old boxes.
  if (!follower->idle)
    follower->idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, DesktopTextSettled, follower, nullptr);
}

}  // namespace

void FollowDesktopText(void (*changed)(gpointer data), gpointer data) {
  static TFollower follower;
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  if (follower.changed) {
    g_signal_handlers_disconnect_by_func(settings, reinterpret_cast<gpointer>(DesktopTextChanged),
                                         &follower);
  }
  follower.changed = changed;
  follower.data = data;
  follower.dpi = Resolution(gdk_screen_get_default());
  follower.font = FontName();
  g_signal_connect(settings, "notify::gtk-xft-dpi", G_CALLBACK(DesktopTextChanged), &follower);
  g_signal_connect(settings, "notify::gtk-font-name", G_CALLBACK(DesktopTextChanged), &follower);
}

// ---- Keeping a window's place ----

TPlace ReadPlace(GtkWindow* window) {
  TPlace place;
  GtkWidget* widget = GTK_WIDGET(window);
  GdkWindow* shown = gtk_widget_get_window(widget);
  if (!shown || !gtk_widget_get_mapped(widget)) return place;
  place.shown = true;
  gdk_window_get_frame_extents(shown, &place.frame);
  gdk_drawable_get_size(shown, &place.clientWidth, &place.clientHeight);
  const GdkPoint centred = CentredCorner(MonitorOf(window), WorkArea(window), place.clientWidth,
                                         place.clientHeight, place.frame.width, place.frame.height);
  // Where it was put, give or take the odd pixel a window manager rounds.
  place.centred =
      std::abs(place.frame.x - centred.x) <= 1 && std::abs(place.frame.y - centred.y) <= 1;
  return place;
}

TPlace KeepPlace(GtkWindow* window, const TPlace& before, int width, int height) {
  if (!before.shown) return {};
  const GdkRectangle work = WorkArea(window);
  const int frameWidth = before.frame.width + width - before.clientWidth;
  const int frameHeight = before.frame.height + height - before.clientHeight;
  GdkPoint corner = {before.frame.x, before.frame.y};
  if (before.centred) {
    corner = CentredCorner(MonitorOf(window), work, width, height, frameWidth, frameHeight);
  } else {
    corner.x = std::max(work.x, std::min(corner.x, work.x + work.width - frameWidth));
    corner.y = std::max(work.y, std::min(corner.y, work.y + work.height - frameHeight));
  }
  if (corner.x == before.frame.x && corner.y == before.frame.y && width == before.clientWidth &&
      height == before.clientHeight)
    return {};
  // With the toolkit's default gravity the position is the frame's corner; it is sent with the
  // new size, in one request.
  gtk_window_move(window, corner.x, corner.y);
  TPlace asked = before;
  asked.frame = {corner.x, corner.y, frameWidth, frameHeight};
  asked.clientWidth = width;
  asked.clientHeight = height;
  return asked;
}

}  // namespace Platform
