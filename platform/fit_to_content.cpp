// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow, and so do
// the group boxes, pages and window that hold them.
//
// One walk down the window: each control is measured once, as the toolkit measures it (its own
// text layout, which the toolkit keeps and draws with), and every group box, page, notebook and
// the client area is sized by arithmetic on those measures, the way the toolkit sizes them.
// No container is asked for its size: that would measure what it holds over again.
#include "platform/fit_to_content.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/layout_scale.h"

namespace Platform {
namespace {

struct TSize {
  int width = 0;
  int height = 0;
};

// A control's box in its GtkFixed, or a container's set size (x and y then unused), as designed
// and scaled, read before anything grows. A width or height of -1 means none is set: the control
// takes its natural size.
struct TBox {
  int x = 0;
  int y = 0;
  int width = -1;
  int height = -1;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
};

// A list's and a button's insides are the toolkit's own.
bool HasOwnControls(GtkWidget* widget) {
  return GTK_IS_CONTAINER(widget) && !GTK_IS_COMBO_BOX(widget) && !GTK_IS_BUTTON(widget);
}

bool IsBox(GtkWidget* widget) {
  return GTK_IS_FRAME(widget) || GTK_IS_NOTEBOOK(widget) || GTK_IS_FIXED(widget);
}

std::vector<GtkWidget*> Children(GtkWidget* widget) {
  std::vector<GtkWidget*> children;
  GList* list = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = list; c; c = c->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(c->data))) children.push_back(GTK_WIDGET(c->data));
  }
  g_list_free(list);
  return children;
}

TSize SetSize(GtkWidget* widget) {
  TSize size;
  gtk_widget_get_size_request(widget, &size.width, &size.height);
  return size;
}

bool HasSetSize(TSize size) {
  return size.width > 0 && size.height > 0;
}

int BorderWidth(GtkWidget* container) {
  return static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(container)));
}

// A control's natural size: its own requisition, whatever size is set on it (which only
// overrides what its parent is told). Measured once; the toolkit keeps the measure, and the
// text layout behind it, for the window's first layout.
TSize Measure(GtkWidget* control) {
  GtkRequisition told{};
  gtk_widget_size_request(control, &told);
  GtkRequisition natural{};
  gtk_widget_get_requisition(control, &natural);
  return {natural.width, natural.height};
}

// What a control's parent is told it takes: its set size where one is set, else its natural one.
TSize Told(GtkWidget* control) {
  GtkRequisition told{};
  gtk_widget_size_request(control, &told);
  return {told.width, told.height};
}

// A group box, page or client area whose contents grew keeps its size while they still fit with
// the room it had round them as designed (at most its inset); past that, it grows. before and
// after are its natural sizes before and after its contents were fitted.
TSize Grown(TSize set, TSize before, TSize after, TSize inset) {
  const int slackWidth = std::max(0, set.width - before.width);
  const int slackHeight = std::max(0, set.height - before.height);
  return {std::max(set.width, after.width + std::min(slackWidth, inset.width)),
          std::max(set.height, after.height + std::min(slackHeight, inset.height))};
}

// What a widget needs; for a container also its natural size (the toolkit's requisition) before
// and after what it holds was fitted, and how far in its designed controls start.
struct TNeed {
  TSize need;
  TSize before;
  TSize after;
  TSize inset;
};

// How far a GtkFixed's controls reach: as designed, and as fitted.
struct TExtent {
  TSize designed;
  TSize fitted;
};

// Every label inside a control (a button's caption), and the view of a list's chosen item.
void CollectTexts(GtkWidget* widget, gpointer texts) {
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget) || GTK_IS_CELL_VIEW(widget)) {
    static_cast<std::vector<GtkWidget*>*>(texts)->push_back(widget);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), CollectTexts, texts);
  }
}

// The label showing a control's text: the control itself, or the first label inside it.
GtkLabel* LabelIn(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return GTK_LABEL(widget);
  GtkLabel* found = nullptr;
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer out) {
          auto* label = static_cast<GtkLabel**>(out);
          if (!*label && gtk_widget_get_visible(child)) *label = LabelIn(child);
        },
        &found);
  }
  return found;
}

// Lays the control out alone in a box of the given size, as its GtkFixed will: its insides
// take their places in it.
void LayOut(GtkWidget* control, TSize size) {
  GtkAllocation box = {0, 0, size.width, size.height};
  gtk_widget_size_allocate(control, &box);
}

// How much narrower than its chosen item a list's view of it is, once laid out.
int ItemShortfall(GtkCellView* view) {
  GtkTreePath* row = gtk_cell_view_get_displayed_row(view);
  if (!row) return 0;
  GtkRequisition item{};
  gtk_cell_view_get_size_of_row(view, row, &item);
  gtk_tree_path_free(row);
  GtkAllocation given;
  gtk_widget_get_allocation(GTK_WIDGET(view), &given);
  return item.width - given.width;
}

// How far, once laid out, a label's text is drawn above or below the box of its control (a
// label lower than its line of text, or a button's caption).
int TextOverflow(GtkLabel* label, const GtkAllocation& box) {
  int x = 0;
  int y = 0;
  gtk_label_get_layout_offsets(label, &x, &y);
  PangoRectangle ink;
  pango_layout_get_pixel_extents(gtk_label_get_layout(label), &ink, nullptr);
  if (ink.height == 0) return 0;
  return std::max(box.y - (y + ink.y), y + ink.y + ink.height - (box.y + box.height));
}

// What laying a control out alone in its box shows, scaled: how much wider a list must be for
// its chosen item (and how wide its view of the item is as designed), and how much taller the
// control must be for its text to lie inside it.
struct TLaidOut {
  int across = 0;
  int down = 0;
  int viewWidth = 0;
};

// What the controls showed when measured and laid out, kept from one fitting of the window to
// the next: a trial at another width asks again for none of it (laying a list out makes it
// measure its items anew when next asked).
struct TMeasures {
  std::unordered_map<GtkWidget*, TSize> natural;
  std::unordered_map<GtkWidget*, TLaidOut> laidOut;
};

// Fits a window by arithmetic first, changing nothing: the moves and sizes it finds are kept
// and made at the end, in one go.
class TFitter {
 public:
  // growthLimit: how much wider than designed a text may make its control; past that, the text
  // is cut with an ellipsis.
  // measures: what measuring and laying out each control alone showed, kept from one fitting of
  // the window to the next (a text's height and a list's item do not depend on the room it is
  // given).
  TFitter(double scale, int growthLimit, TMeasures* measures)
      : scale_(scale), growthLimit_(growthLimit), measures_(measures) {}
  TNeed Fit(GtkWidget* widget);
  // The most a text needed its control to grow across, whatever the limit.
  int WidestGrowth() const { return widestGrowth_; }
  // Sets the size of a widget with a set size, if it changes.
  void Resize(GtkWidget* widget, TSize size);
  // Makes the moves and sizes found.
  void Apply() const;

 private:
  struct TChange {
    GtkWidget* widget = nullptr;
    bool move = false;  // else a new size
    int x = 0;          // or width
    int y = 0;          // or height
  };

  TNeed FitFixed(GtkFixed* fixed, TSize set);
  TNeed FitFrame(GtkFrame* frame, TSize set);
  TSize FitNotebook(GtkNotebook* notebook, TSize set);
  TSize FitControl(GtkWidget* control, TSize set);
  TSize NotebookShortfall(GtkNotebook* notebook, TSize size, const std::vector<TSize>& pages);

  // A text cut to what its control may take: the label, its control (a button, a group box or
  // the label itself), and the width the label then gets (-1: its control's).
  struct TCut {
    GtkLabel* label = nullptr;
    GtkWidget* control = nullptr;
    int width = -1;
  };
  // Grows a text's control from designed to need across, within the limit; notes the cut.
  int LimitGrowth(GtkWidget* control, GtkLabel* label, int designed, int need, int around);

  // What laying a control out alone at its size shows, worked out once.
  const TLaidOut& LaidOut(GtkWidget* control, TSize size);
  // A control's natural size, measured once.
  TSize Natural(GtkWidget* control);

  double scale_;
  int growthLimit_;
  TMeasures* measures_;
  int widestGrowth_ = 0;
  std::vector<TChange> changes_;
  std::vector<TCut> cuts_;
  // Lists whose items are cut, and the width their text cells then get.
  std::vector<std::pair<GtkWidget*, int>> cutLists_;
};

void TFitter::Resize(GtkWidget* widget, TSize size) {
  const TSize set = SetSize(widget);
  if (set.width != size.width || set.height != size.height)
    changes_.push_back({widget, false, size.width, size.height});
}

void TFitter::Apply() const {
  for (const TChange& c : changes_) {
    if (c.move) {
      gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(c.widget)), c.widget, c.x, c.y);
    } else {
      gtk_widget_set_size_request(c.widget, c.x, c.y);
    }
  }
  // A cut text keeps its whole text, hence its accessible name, and shows it as its tooltip. Cut,
  // a label asks for no more than its ellipsis: in a button or a group box it is given the room
  // it may take.
  for (const TCut& c : cuts_) {
    gtk_label_set_ellipsize(c.label, PANGO_ELLIPSIZE_END);
    gtk_widget_set_tooltip_text(c.control, gtk_label_get_text(c.label));
    if (c.width >= 0) gtk_widget_set_size_request(GTK_WIDGET(c.label), c.width, -1);
  }
  // A cut text cell asks for only its ellipsis: it is given the room its list's view of the
  // chosen item has (the popup's items are no wider).
  for (const auto& [list, width] : cutLists_) {
    GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(list));
    for (GList* cell = cells; cell; cell = cell->next) {
      if (GTK_IS_CELL_RENDERER_TEXT(cell->data))
        g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "width", width, nullptr);
    }
    g_list_free(cells);
  }
}

int TFitter::LimitGrowth(GtkWidget* control, GtkLabel* label, int designed, int need, int around) {
  widestGrowth_ = std::max(widestGrowth_, need - designed);
  if (need - designed <= growthLimit_) return need;
  const int width = designed + growthLimit_;
  cuts_.push_back(
      {label, control, control == GTK_WIDGET(label) ? -1 : std::max(0, width - around)});
  return width;
}

// Places a GtkFixed's controls in the boxes their contents need: a control that grew wider
// pushes the controls on its right along by as much, a container that grew taller those below
// it; other controls grow around their middles.
TNeed TFitter::FitFixed(GtkFixed* fixed, TSize set) {
  struct TPlaced {
    GtkWidget* widget = nullptr;
    TBox designed;
    TSize need;
    bool container = false;
    bool anchoredRight = false;
    int shift = 0;  // moved right by the growth of controls on its left
    int growLeft = 0;
    int growRight = 0;
    int down = 0;  // moved down by the growth of containers above it
    int growDown = 0;
    TBox fitted;
  };
  std::vector<TPlaced> placed;
  // How far in from the container's left and top edges the designed controls start: a
  // container that must grow keeps that much room on its right and below.
  TSize inset = {G_MAXINT, G_MAXINT};
  for (GtkWidget* child : Children(GTK_WIDGET(fixed))) {
    TPlaced p;
    p.widget = child;
    gtk_widget_get_size_request(child, &p.designed.width, &p.designed.height);
    gtk_container_child_get(GTK_CONTAINER(fixed), child, "x", &p.designed.x, "y", &p.designed.y,
                            nullptr);
    inset.width = std::min(inset.width, p.designed.x);
    inset.height = std::min(inset.height, p.designed.y);
    p.need = Fit(child).need;
    if (p.designed.width <= 0) p.designed.width = p.need.width;
    if (p.designed.height <= 0) p.designed.height = p.need.height;
    gfloat xalign = 0;
    if (GTK_IS_LABEL(child)) gtk_misc_get_alignment(GTK_MISC(child), &xalign, nullptr);
    p.anchoredRight = xalign > 0.5f;
    p.container = IsBox(child);
    placed.push_back(p);
  }
  if (placed.empty()) inset = {};
  const auto beside = [](const TBox& a, const TBox& b) {
    return a.y < b.Bottom() && b.y < a.Bottom();
  };
  const auto above = [](const TBox& a, const TBox& b) {
    return a.x < b.Right() && b.x < a.Right();
  };

  // Across, from left to right: what lies on a control's left has its final place first.
  std::vector<TPlaced*> order;
  for (TPlaced& p : placed) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const TPlaced* a, const TPlaced* b) {
    return a->designed.x < b->designed.x;
  });
  for (TPlaced* c : order) {
    int leftNeighbour = 0;  // the right edge, as fitted, of the nearest control on its left
    for (const TPlaced* d : order) {
      if (d == c || d->designed.Right() > c->designed.x || !beside(d->designed, c->designed))
        continue;
      c->shift = std::max(c->shift, d->shift + d->growRight);
      leftNeighbour = std::max(leftNeighbour, d->designed.Right() + d->shift + d->growRight);
    }
    const int growth = std::max(0, c->need.width - c->designed.width);
    if (c->anchoredRight) {
      // Right-aligned text keeps its right edge while there is free room on its left.
      c->growLeft = std::clamp(c->designed.x + c->shift - leftNeighbour, 0, growth);
    }
    c->growRight = growth - c->growLeft;
    c->fitted.x = c->designed.x + c->shift - c->growLeft;
    c->fitted.width = std::max(c->designed.width, c->need.width);
  }

  // Down, from top to bottom.
  std::stable_sort(order.begin(), order.end(), [](const TPlaced* a, const TPlaced* b) {
    return a->designed.y < b->designed.y;
  });
  for (TPlaced* c : order) {
    for (const TPlaced* d : order) {
      if (d == c || d->designed.Bottom() > c->designed.y || !above(d->designed, c->designed))
        continue;
      c->down = std::max(c->down, d->down + d->growDown);
    }
    const int growth = std::max(0, c->need.height - c->designed.height);
    if (c->container) {
      c->growDown = growth;
      c->fitted.y = c->designed.y + c->down;
    } else {
      c->fitted.y = std::max(0, c->designed.y + c->down - growth / 2);
    }
    c->fitted.height = std::max(c->designed.height, c->need.height);
  }

  TExtent extent;
  for (const TPlaced& p : placed) {
    extent.designed.width = std::max(extent.designed.width, p.designed.Right());
    extent.designed.height = std::max(extent.designed.height, p.designed.Bottom());
    extent.fitted.width = std::max(extent.fitted.width, p.fitted.Right());
    extent.fitted.height = std::max(extent.fitted.height, p.fitted.Bottom());
    if (p.fitted.x != p.designed.x || p.fitted.y != p.designed.y)
      changes_.push_back({p.widget, true, p.fitted.x, p.fitted.y});
    const TSize now = SetSize(p.widget);
    Resize(p.widget, {now.width > 0 ? p.fitted.width : -1, now.height > 0 ? p.fitted.height : -1});
  }
  // The toolkit's requisition of a GtkFixed: how far its controls reach, and its border round
  // them.
  const int border = BorderWidth(GTK_WIDGET(fixed));
  const auto natural = [border](TSize reach) {
    return TSize{reach.width + 2 * border, reach.height + 2 * border};
  };
  TNeed result = {natural(extent.fitted), natural(extent.designed), natural(extent.fitted), inset};
  if (HasSetSize(set)) {
    // Against how far its controls reach, with the border on one side: the room on the other
    // side is the container's own, as designed.
    const auto reach = [border](TSize r) { return TSize{r.width + border, r.height + border}; };
    result.need = Grown(set, reach(extent.designed), reach(extent.fitted), inset);
  }
  return result;
}

// The toolkit's requisition of a group box around contents of the given size: its caption (with
// the room the toolkit leaves on each side of it) over the contents, and its frame around both.
TSize FrameNatural(GtkFrame* frame, const TSize* inside, int captionWidth = -1) {
  GtkWidget* widget = GTK_WIDGET(frame);
  const GtkStyle* style = gtk_widget_get_style(widget);
  constexpr int kCaptionPad = 1;
  constexpr int kCaptionSidePad = 2;
  TSize size;
  GtkWidget* caption = gtk_frame_get_label_widget(frame);
  if (caption && gtk_widget_get_visible(caption)) {
    const TSize told = Told(caption);
    size.width =
        (captionWidth >= 0 ? captionWidth : told.width) + 2 * kCaptionPad + 2 * kCaptionSidePad;
    size.height = std::max(0, told.height - style->ythickness);
  }
  if (inside) {
    size.width = std::max(size.width, inside->width);
    size.height += inside->height;
  }
  const int border = BorderWidth(widget);
  size.width += 2 * (border + style->xthickness);
  size.height += 2 * (border + style->ythickness);
  return size;
}

TNeed TFitter::FitFrame(GtkFrame* frame, TSize set) {
  GtkWidget* inside = gtk_bin_get_child(GTK_BIN(frame));
  // A caption wider than the box grows it within the limit; past it, the caption is cut.
  int captionWidth = -1;
  GtkWidget* caption = gtk_frame_get_label_widget(frame);
  if (HasSetSize(set) && caption && GTK_IS_LABEL(caption) && gtk_widget_get_visible(caption)) {
    const int whole = FrameNatural(frame, nullptr).width;
    const int told = Told(caption).width;
    const int width = LimitGrowth(GTK_WIDGET(frame), GTK_LABEL(caption), set.width,
                                  std::max(set.width, whole), whole - told);
    if (width < whole) captionWidth = told - (whole - width);
  }
  TNeed result;
  if (inside && gtk_widget_get_visible(inside)) {
    const TNeed fitted = Fit(inside);
    result.before = FrameNatural(frame, &fitted.before, captionWidth);
    result.after = FrameNatural(frame, &fitted.after, captionWidth);
    if (GTK_IS_FIXED(inside)) result.inset = fitted.inset;
  } else {
    result.before = result.after = FrameNatural(frame, nullptr, captionWidth);
  }
  result.need =
      HasSetSize(set) ? Grown(set, result.before, result.after, result.inset) : result.after;
  return result;
}

// How much a notebook of the given size cuts of its tab captions (across) and of its pages (the
// room their controls take), as the toolkit lays a notebook out: the tabs in a row above or below
// the pages, each with the notebook's room round its caption. (A tab is as high as its caption
// needs; tabs on the left or right, which the windows do not have, are not measured.)
TSize TFitter::NotebookShortfall(GtkNotebook* notebook, TSize size,
                                 const std::vector<TSize>& pages) {
  GtkWidget* widget = GTK_WIDGET(notebook);
  const GtkStyle* style = gtk_widget_get_style(widget);
  const int border = BorderWidth(widget);
  const bool tabs = gtk_notebook_get_show_tabs(notebook);
  const GtkPositionType side = gtk_notebook_get_tab_pos(notebook);
  const bool across = side == GTK_POS_TOP || side == GTK_POS_BOTTOM;
  int focusWidth = 0;
  int curvature = 0;
  int overlap = 0;
  gtk_widget_style_get(widget, "focus-line-width", &focusWidth, "tab-curvature", &curvature,
                       "tab-overlap", &overlap, nullptr);
  guint hborder = 0;
  guint vborder = 0;
  g_object_get(notebook, "tab-hborder", &hborder, "tab-vborder", &vborder, nullptr);

  TSize missing;
  int tabHeight = 0;
  if (tabs && across) {
    int row = 0;
    bool any = false;
    const int padding = 2 * (curvature + focusWidth + static_cast<int>(hborder)) - overlap;
    for (GtkWidget* page : Children(widget)) {
      GtkWidget* caption = gtk_notebook_get_tab_label(notebook, page);
      if (!caption || !gtk_widget_get_visible(caption)) continue;
      const TSize natural = Natural(caption);
      row += natural.width + 2 * style->xthickness + padding;
      tabHeight = std::max(tabHeight, natural.height + 2 * style->ythickness +
                                          2 * (static_cast<int>(vborder) + focusWidth));
      any = true;
    }
    if (any) missing.width = std::max(0, row + overlap - (size.width - 2 * border));
  }
  const bool framed = tabs || gtk_notebook_get_show_border(notebook);
  const TSize given = {
      size.width - 2 * border - (framed ? 2 * style->xthickness : 0),
      size.height - 2 * border - (framed ? 2 * style->ythickness : 0) - (across ? tabHeight : 0)};
  for (const TSize& page : pages) {
    missing.width = std::max(missing.width, page.width - given.width);
    missing.height = std::max(missing.height, page.height - given.height);
  }
  return missing;
}

TSize TFitter::FitNotebook(GtkNotebook* notebook, TSize set) {
  // Every page gets what it needs; the notebook grows with the page that grew most.
  TSize need = set;
  std::vector<TSize> pages;
  for (GtkWidget* page : Children(GTK_WIDGET(notebook))) {
    const TSize pageSet = SetSize(page);
    const TNeed pageNeed = Fit(page);
    pages.push_back(pageNeed.after);
    if (!HasSetSize(pageSet)) continue;
    Resize(page, pageNeed.need);
    need.width = std::max(need.width, set.width + pageNeed.need.width - pageSet.width);
    need.height = std::max(need.height, set.height + pageNeed.need.height - pageSet.height);
  }
  // At the designed scale the tabs and pages fit as the windows were drawn.
  if (scale_ != 1 && HasSetSize(set)) {
    const TSize missing = NotebookShortfall(notebook, need, pages);
    need.width += std::max(0, missing.width);
    need.height += std::max(0, missing.height);
  }
  return need;
}

// What a control needs: a label or button at least its text's width, a list at least its item's
// height. Scaled, the control is laid out alone to see what only a layout shows: a list too
// narrow for its chosen item (only that one: its longest may be wider than its box, as
// designed) widens; a control whose text is drawn above or below its box grows round its middle
// (a label lower than its line of text is drawn from its top).
TSize TFitter::FitControl(GtkWidget* control, TSize set) {
  if (!HasSetSize(set)) return Natural(control);
  TSize need = set;
  if (GTK_IS_LABEL(control) || GTK_IS_BUTTON(control)) {
    need.width = std::max(need.width, Natural(control).width);
    if (need.width - set.width > growthLimit_) {
      if (GtkLabel* label = LabelIn(control)) {
        const int around = Natural(control).width - Natural(GTK_WIDGET(label)).width;
        need.width = LimitGrowth(control, label, set.width, need.width, around);
      }
    } else {
      widestGrowth_ = std::max(widestGrowth_, need.width - set.width);
    }
  } else if (GTK_IS_COMBO_BOX(control)) {
    need.height = std::max(need.height, Natural(control).height);
  } else {
    return need;
  }
  // At the designed scale, texts are as high as the windows were drawn for, and a list's item
  // is as wide: only a list cut to the room it may take is laid out.
  if (scale_ == 1 && growthLimit_ == G_MAXINT) return need;
  const TLaidOut& laid = LaidOut(control, need);
  need.height += laid.down;
  if (laid.across > 0 && need.width + laid.across - set.width > growthLimit_) {
    // The list may not take all its item needs: its items are cut with an ellipsis.
    const int across = std::max(0, set.width + growthLimit_ - need.width);
    cutLists_.emplace_back(control, laid.viewWidth + across);
    need.width += across;
  } else {
    need.width += laid.across;
  }
  return need;
}

TSize TFitter::Natural(GtkWidget* control) {
  const auto known = measures_->natural.find(control);
  if (known != measures_->natural.end()) return known->second;
  return measures_->natural[control] = Measure(control);
}

const TLaidOut& TFitter::LaidOut(GtkWidget* control, TSize size) {
  const auto known = measures_->laidOut.find(control);
  if (known != measures_->laidOut.end()) return known->second;
  TLaidOut& laid = measures_->laidOut[control];
  std::vector<GtkWidget*> texts;
  CollectTexts(control, &texts);
  const TSize start = size;
  // Each growth is checked once more at the grown size, as a few layouts settle any.
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    LayOut(control, size);
    const GtkAllocation box = {0, 0, size.width, size.height};
    int across = 0;
    int over = 0;
    for (GtkWidget* text : texts) {
      if (GTK_IS_CELL_VIEW(text)) {
        across = std::max(across, ItemShortfall(GTK_CELL_VIEW(text)));
        if (round == 0) {
          GtkAllocation given;
          gtk_widget_get_allocation(text, &given);
          laid.viewWidth = given.width;
        }
      } else {
        over = std::max(over, TextOverflow(GTK_LABEL(text), box));
      }
    }
    if (across <= 0 && over <= 0) break;
    size.width += std::max(0, across);
    size.height += 2 * std::max(0, over);
  }
  laid.across = size.width - start.width;
  laid.down = size.height - start.height;
  return laid;
}

// Fits what is inside the widget and returns what its box needs: never less than it has.
TNeed TFitter::Fit(GtkWidget* widget) {
  const TSize set = SetSize(widget);
  if (GTK_IS_FIXED(widget)) return FitFixed(GTK_FIXED(widget), set);
  if (GTK_IS_FRAME(widget)) return FitFrame(GTK_FRAME(widget), set);
  TNeed result;
  if (GTK_IS_NOTEBOOK(widget)) {
    result.need = FitNotebook(GTK_NOTEBOOK(widget), set);
  } else if (GTK_IS_EVENT_BOX(widget)) {
    // A panel: what it holds, and its border round it.
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget));
    TSize natural;
    if (inside && gtk_widget_get_visible(inside)) {
      // Nothing sets the size of what a panel holds: it is told its set size, if it has one.
      const TSize insideSet = SetSize(inside);
      natural = Fit(inside).need;
      if (insideSet.width > 0) natural.width = insideSet.width;
      if (insideSet.height > 0) natural.height = insideSet.height;
    }
    const int border = BorderWidth(widget);
    natural = {natural.width + 2 * border, natural.height + 2 * border};
    result.need = HasSetSize(set) ? set : natural;
  } else if (HasOwnControls(widget)) {
    // A container of another kind (none in the program's windows) is asked for its size.
    for (GtkWidget* child : Children(widget)) Fit(child);
    result.need = HasSetSize(set) ? set : Natural(widget);
  } else {
    result.need = FitControl(widget, set);
  }
  result.before = result.after = result.need;
  return result;
}

}  // namespace

void FitChildrenToContent(GtkWindow* window, double scale) {
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  if (!client) return;
  const TSize set = SetSize(client);
  TMeasures measures;
  TFitter fitter(scale, G_MAXINT, &measures);
  TSize need = fitter.Fit(client).need;
  // Texts grow their controls only as far as the window stays within the work area across, as
  // the scaling does: every text that needs more grows its control by at most one common
  // amount, the largest that fits, and is cut. Nothing grew across (the common case): the work
  // area is not even asked for.
  if (HasSetSize(set) && need.width > set.width) {
    const int room = MaxClientWidth(gtk_window_get_screen(window), scale);
    if (need.width > room) {
      int fits = 0;
      int tooMuch = fitter.WidestGrowth();
      while (tooMuch - fits > 1) {
        const int limit = fits + (tooMuch - fits) / 2;
        (TFitter(scale, limit, &measures).Fit(client).need.width <= room ? fits : tooMuch) = limit;
      }
      fitter = TFitter(scale, fits, &measures);
      need = fitter.Fit(client).need;
    }
  }
  if (HasSetSize(set)) fitter.Resize(client, need);
  fitter.Apply();
}

}  // namespace Platform
