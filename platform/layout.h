// SPDX-License-Identifier: MIT
// A window laid out by the toolkit's containers, with the design's pixels as minimum sizes: what
// the toolkit does not do itself is here. The design is scaled to the desktop's text, the window
// is kept within the work area (texts that grew are cut with one common ellipsis), and where the
// screen cannot hold the desktop's text size at all, the text is drawn smaller.
#pragma once

#include <deque>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"
#include "platform/layout_scale.h"

namespace Platform {

class TLayout {
 public:
  TLayout() = default;
  TLayout(const TLayout&) = delete;
  TLayout& operator=(const TLayout&) = delete;

  // Takes over a window read from its description: each control's size request becomes the
  // least it takes, at the layout's scale; a text that needs more gets it from the toolkit.
  void Adopt(GtkWindow* window);
  // Scales the design to the desktop's text as it is now (its sizes, spacings, paddings and
  // pictures' boxes) and returns the factor; at 1 nothing is done.
  double Scale(GtkWindow* window);
  // Keeps the window within the work area: past it across, the texts that grew are cut with
  // one common ellipsis; where the screen cannot hold the desktop's text size, the text is drawn
  // at the largest size that fits. Measures only what the toolkit would measure to show it.
  void Fit(GtkWindow* window);
  // Puts everything back as designed, for the next Scale and Fit.
  void Restore();
  // The window is gone.
  void Forget();

  enum class TKind { kText, kButton, kList, kEntry, kBox };
  struct TControl {
    TLayout* layout = nullptr;
    GtkWidget* widget = nullptr;
    TKind kind = TKind::kBox;
    int width = -1;  // as designed; -1: sized to its text
    int height = -1;
    int wanted = 0;  // the width its text needs, uncut
    int base = 0;    // its width at the layout's scale, before any growth
    int around = 0;  // a list's room round its chosen item
    bool cut = false;
  };

 private:
  static void SizeRequested(GtkWidget* widget, GtkRequisition* size, gpointer control);
  void Request(TControl& control, GtkRequisition* size);
  void AdoptTree(GtkWidget* widget);
  void Remeasure();
  GtkRequisition Measure(GtkWindow* window);
  void CutTexts();

  std::deque<TControl> controls_;  // stable addresses: each is its handler's data
  TDesign design_;
  GtkWidget* client_ = nullptr;
  double scale_ = 1;            // the layout's
  double text_ = 1;             // the text's, as drawn: never below the layout's
  int limit_ = G_MAXINT;        // how far past its design a text may widen its control
  Base::TGlibString fontName_;  // the font the texts are drawn in, where not the desktop's
};

}  // namespace Platform
