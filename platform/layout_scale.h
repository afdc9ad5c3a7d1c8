// SPDX-License-Identifier: MIT
// Layout scaling: the windows' pixel positions and sizes are those of a form drawn on a 96 dpi
// screen with a 10-point font, and are multiplied by one factor taken from the resolution and
// font the toolkit draws text with. The desktop may change both while the program runs.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"

namespace Platform {

// What the desktop's text needs against the designed 96 dpi and 10-point font: (dpi / 96) x
// (font points / 10), read from the toolkit's settings as they are now (Xft/DPI, Gtk/FontName).
// Never below 1: a smaller font leaves the layout as designed. Exactly 1 at the defaults.
double DesktopTextScale();

// The desktop's font (Gtk/FontName) at a size in pixels, which the resolution does not change.
Base::TBoxedPtr<PangoFontDescription, pango_font_description_get_type> DesktopFontAtPixels(
    double pixels);

// The pixel size of the desktop's font, at the resolution the toolkit draws with.
double DesktopFontPixels();

// The part of the screen a window may take: the monitor it is on (before it is shown, the one
// under the pointer, where the toolkit centres it), less the panels the window manager keeps
// clear on the current desktop (_NET_WORKAREA).
GdkRectangle WorkArea(GtkWindow* window);

// The factor for a window whose client area is designed at designWidth x designHeight: the text
// scale, reduced where the scaled window would not fit the work area of the monitor it opens
// on, but never below 1.
double WindowScale(GtkWindow* window, int designWidth, int designHeight);

// The largest client area a window scaled by factor may have: the work area it opens on, less
// the room the window manager's frame takes. Never more than the X server accepts.
int MaxClientWidth(GtkWindow* window, double factor);
int MaxClientHeight(GtkWindow* window, double factor);

// The largest width or height the X server accepts for a window (a 16-bit field).
constexpr int kMaxWindowSize = 32767;

// What scaling and keeping within the screen changed in a window, as designed: a picture's or
// rule's box, a container's spacings, borders and paddings, a label's font sizes, a notebook's
// room round its tab captions, a check box's mark, a cut text's ellipsis and tooltip, a list's
// text cells, and the font its texts were drawn with where the desktop's would not fit. Kept as
// each thing first changes, so that the window can be laid out again from its design (nothing is
// kept at the designed resolution and font, where nothing changes).
class TDesign {
 public:
  void KeepBox(GtkWidget* widget);
  void KeepFontSizes(GtkLabel* label);
  // A label's attributes as designed (kept first if they are not yet).
  PangoAttrList* FontSizesAsDesigned(GtkLabel* label);
  void KeepTabBorders(GtkNotebook* notebook);
  void KeepIndicator(GtkWidget* checkButton);
  void KeepCut(GtkLabel* label, GtkWidget* control);
  void KeepCells(GObject* cell);
  void KeepFont(GtkWidget* widget);
  // A container's spacing, border or padding (of child, when given), as designed.
  void KeepLength(GObject* object, GtkWidget* child, const char* property, guint value);
  // Puts every control back as designed, and forgets what was kept.
  void Restore();
  // The window is gone: nothing kept refers to anything any more.
  void Forget();

 private:
  struct TBox {
    int width = -1;
    int height = -1;
  };
  struct TCut {
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    GtkWidget* control = nullptr;
    Base::TGlibString tooltip;
  };
  struct TCells {
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    int width = -1;
  };
  using TAttributes = Base::TBoxedPtr<PangoAttrList, pango_attr_list_get_type>;

  std::unordered_map<GtkWidget*, TBox> boxes_;
  std::unordered_map<GtkLabel*, TAttributes> fontSizes_;
  std::unordered_map<GtkNotebook*, std::pair<guint, guint>> tabBorders_;
  std::vector<GtkWidget*> indicators_;
  std::unordered_map<GtkLabel*, TCut> cuts_;
  std::unordered_map<GObject*, TCells> cells_;
  std::unordered_set<GtkWidget*> fonts_;
  struct TLength {
    GObject* object;
    GtkWidget* child;
    const char* property;
    guint value;
  };
  std::vector<TLength> lengths_;
};

// Scales a window read from its description (or put back as designed) by factor: the boxes of
// its pictures and rules, its containers' spacings, borders and paddings, the pixel font sizes
// of labels' attributes and the check marks of check boxes and radio buttons, noting in design
// what it changes. Controls' own least sizes are the layout's (TLayout).
void ScaleWindow(GtkWindow* window, double factor, TDesign* design);

// A designed length at the factor, rounded to whole pixels.
int ScalePixels(int designPixels, double factor);

// Pixel font sizes in a label's attributes (the about window's 22 px name) are designed pixels:
// they are drawn at factor times their design, kept in design.
void ScaleFontSizes(GtkLabel* label, double factor, TDesign* design);

// Calls changed(data) at the first idle moment after the desktop publishes another resolution
// or font (Xft/DPI, Gtk/FontName): once for both, as a desktop publishes them together, and not
// at all when neither really changed. Before the toolkit lays anything out anew.
void FollowDesktopText(void (*changed)(gpointer data), gpointer data);

// Where a shown window is, read before its size changes: whether it is where it was centred,
// and its frame.
struct TPlace {
  bool shown = false;
  bool centred = false;
  GdkRectangle frame = {};
  int clientWidth = 0;
  int clientHeight = 0;
};
TPlace ReadPlace(GtkWindow* window);

// Moves a window whose client area is becoming width x height: centred where it was centred,
// else left where the user put it while it fits in the work area there (else moved into it).
// Returns the place asked for, not shown when nothing was asked: until the window manager has
// put the window there, the window is where it was asked to be, whatever the screen says.
TPlace KeepPlace(GtkWindow* window, const TPlace& before, int width, int height);

}  // namespace Platform
