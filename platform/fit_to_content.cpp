// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow, and so do
// the group boxes, pages and window that hold them.
#include "platform/fit_to_content.h"

#include <algorithm>
#include <memory>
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

using TBoxes = std::unordered_map<GtkWidget*, TBox>;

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

// The widget's natural size: a widget's own requisition, whatever size is set on it (which only
// overrides what its parent is told). Measured this way, the result stays valid for the
// window's first layout, where a list would otherwise measure all its items once more. (A list
// measures its items on its first two measurements anyway: nothing here measures a list before
// the pass that sets its size.)
TSize Natural(GtkWidget* widget) {
  GtkRequisition told{};
  gtk_widget_size_request(widget, &told);
  GtkRequisition natural{};
  gtk_widget_get_requisition(widget, &natural);
  return {natural.width, natural.height};
}

TSize SetSize(GtkWidget* widget) {
  TSize size;
  gtk_widget_get_size_request(widget, &size.width, &size.height);
  return size;
}

void Record(GtkWidget* widget, TBoxes& boxes) {
  TBox box;
  gtk_widget_get_size_request(widget, &box.width, &box.height);
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (parent && GTK_IS_FIXED(parent)) {
    gtk_container_child_get(GTK_CONTAINER(parent), widget, "x", &box.x, "y", &box.y, nullptr);
  }
  if (HasOwnControls(widget)) {
    for (GtkWidget* child : Children(widget)) Record(child, boxes);
  }
  boxes[widget] = box;
}

// How far in from their container's left and top edges the designed controls start: a
// container that must grow keeps that much room on its right and below.
TSize Inset(GtkWidget* fixed, const TBoxes& design) {
  TSize inset = {G_MAXINT, G_MAXINT};
  for (GtkWidget* child : Children(fixed)) {
    inset.width = std::min(inset.width, design.at(child).x);
    inset.height = std::min(inset.height, design.at(child).y);
  }
  return inset.width == G_MAXINT ? TSize{} : inset;
}

// A group box, page or client area whose contents grew keeps its size while they still fit with
// the room it had round them as designed (at most its inset); past that, it grows. before and
// after are its natural sizes before and after its contents were fitted.
TSize Grown(GtkWidget* container, TSize before, TSize after, TSize inset, const TBoxes& design) {
  const TBox& set = design.at(container);
  const TSize now = SetSize(container);
  const int slackWidth = std::max(0, set.width - before.width);
  const int slackHeight = std::max(0, set.height - before.height);
  return {std::max(now.width, after.width + std::min(slackWidth, inset.width)),
          std::max(now.height, after.height + std::min(slackHeight, inset.height))};
}

TSize Fit(GtkWidget* widget, const TBoxes& design);

// How far a GtkFixed's controls reach: as designed, and as fitted.
struct TExtent {
  TSize designed;
  TSize fitted;
};

// Places a GtkFixed's controls in the boxes their contents need: a control that grew wider
// pushes the controls on its right along by as much, a container that grew taller those below
// it; other controls grow around their middles.
TExtent FitFixed(GtkFixed* fixed, const TBoxes& design) {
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
  for (GtkWidget* child : Children(GTK_WIDGET(fixed))) {
    TPlaced p;
    p.widget = child;
    p.need = Fit(child, design);
    p.designed = design.at(child);
    if (p.designed.width <= 0) p.designed.width = p.need.width;
    if (p.designed.height <= 0) p.designed.height = p.need.height;
    gfloat xalign = 0;
    if (GTK_IS_LABEL(child)) gtk_misc_get_alignment(GTK_MISC(child), &xalign, nullptr);
    p.anchoredRight = xalign > 0.5f;
    p.container = IsBox(child);
    placed.push_back(p);
  }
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
    int x = 0;
    int y = 0;
    gtk_container_child_get(GTK_CONTAINER(fixed), p.widget, "x", &x, "y", &y, nullptr);
    if (x != p.fitted.x || y != p.fitted.y) gtk_fixed_move(fixed, p.widget, p.fitted.x, p.fitted.y);
    const TBox& set = design.at(p.widget);
    const TSize now = SetSize(p.widget);
    const TSize wanted = {set.width > 0 ? p.fitted.width : -1,
                          set.height > 0 ? p.fitted.height : -1};
    if (now.width != wanted.width || now.height != wanted.height)
      gtk_widget_set_size_request(p.widget, wanted.width, wanted.height);
  }
  return extent;
}

// Fits what is inside the widget and returns the size its box needs: never less than it has.
TSize Fit(GtkWidget* widget, const TBoxes& design) {
  const TSize now = SetSize(widget);
  if (GTK_IS_FIXED(widget)) {
    const TExtent extent = FitFixed(GTK_FIXED(widget), design);
    if (now.width <= 0 || now.height <= 0) return Natural(widget);
    // A GtkFixed's natural size is how far its controls reach.
    const int border = static_cast<int>(gtk_container_get_border_width(GTK_CONTAINER(widget)));
    const auto natural = [border](TSize reach) {
      return TSize{reach.width + border, reach.height + border};
    };
    return Grown(widget, natural(extent.designed), natural(extent.fitted), Inset(widget, design),
                 design);
  }
  if (GTK_IS_FRAME(widget)) {
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget));
    const TSize before = Natural(widget);
    if (inside) Fit(inside, design);
    const TSize inset = inside && GTK_IS_FIXED(inside) ? Inset(inside, design) : TSize{};
    return Grown(widget, before, Natural(widget), inset, design);
  }
  if (GTK_IS_NOTEBOOK(widget)) {
    // Every page gets what it needs; the notebook grows with the page that grew most.
    const TBox& set = design.at(widget);
    TSize need = {std::max(now.width, set.width), std::max(now.height, set.height)};
    for (GtkWidget* page : Children(widget)) {
      const TSize pageNeed = Fit(page, design);
      const TSize pageNow = SetSize(page);
      const TBox& pageSet = design.at(page);
      if (pageNow.width <= 0 || pageNow.height <= 0 || pageSet.width <= 0 || pageSet.height <= 0)
        continue;
      if (pageNow.width != pageNeed.width || pageNow.height != pageNeed.height)
        gtk_widget_set_size_request(page, pageNeed.width, pageNeed.height);
      need.width = std::max(need.width, set.width + pageNeed.width - pageSet.width);
      need.height = std::max(need.height, set.height + pageNeed.height - pageSet.height);
    }
    return need;
  }
  if (HasOwnControls(widget)) {
    for (GtkWidget* child : Children(widget)) Fit(child, design);
  }
  if (now.width <= 0 || now.height <= 0) return Natural(widget);
  TSize need = now;
  if (GTK_IS_LABEL(widget) || GTK_IS_BUTTON(widget)) {
    need.width = std::max(need.width, Natural(widget).width);
  } else if (GTK_IS_COMBO_BOX(widget)) {
    // A list keeps its width (its longest item may be wider than its box, as designed) unless
    // its chosen item does not fit, which only its layout shows (GrowWhatTheLayoutCuts).
    need.height = std::max(need.height, Natural(widget).height);
  }
  return need;
}

// The control a label is the text of: the label itself, or the button around it, when placed
// in a GtkFixed.
GtkWidget* PlacedControl(GtkWidget* label) {
  for (GtkWidget* w = label;;) {
    GtkWidget* parent = gtk_widget_get_parent(w);
    // Tab captions and group box captions are their containers' own.
    if (!parent || GTK_IS_NOTEBOOK(parent) || GTK_IS_FRAME(parent)) return nullptr;
    if (GTK_IS_FIXED(parent)) return w;
    w = parent;
  }
}

// Every widget showing a text: labels, and the views of lists' chosen items.
void CollectTexts(GtkWidget* widget, gpointer texts) {
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget) || GTK_IS_CELL_VIEW(widget)) {
    static_cast<std::vector<GtkWidget*>*>(texts)->push_back(widget);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), CollectTexts, texts);
  }
}

// How much narrower than its chosen item a list's view of it is.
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

// Grows a control by over pixels above and below its box.
void GrowAroundMiddle(GtkWidget* control, int over) {
  GtkWidget* fixed = gtk_widget_get_parent(control);
  int x = 0;
  int y = 0;
  gtk_container_child_get(GTK_CONTAINER(fixed), control, "x", &x, "y", &y, nullptr);
  const TSize set = SetSize(control);
  gtk_widget_set_size_request(control, set.width, set.height + 2 * over);
  gtk_fixed_move(GTK_FIXED(fixed), control, x, std::max(0, y - over));
}

// A list's items drawn cut with an ellipsis at width pixels (the room its view of the chosen
// item has; the popup's items are no wider), or whole (width -1). A cut text cell asks for
// only its ellipsis, so it is given its width.
void CutListItems(GtkWidget* list, int width) {
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(list));
  for (GList* c = cells; c; c = c->next) {
    if (GTK_IS_CELL_RENDERER_TEXT(c->data)) {
      g_object_set(c->data, "ellipsize", width < 0 ? PANGO_ELLIPSIZE_NONE : PANGO_ELLIPSIZE_END,
                   "width", width, nullptr);
    }
  }
  g_list_free(cells);
}

// Lays the window out as it will be shown and grows what the layout still cuts, which only an
// allocation shows: a control whose text is drawn above or below its box (a label lower than
// its line of text is drawn from its top), a list too narrow for its chosen item (only that
// one: its longest may be wider than its box, as designed), a notebook that gives a tab caption
// or a page less than it asks for. Returns whether anything grew.
bool GrowWhatTheLayoutCuts(GtkWindow* window, const std::vector<GtkWidget*>& texts,
                           const TBoxes& design, int growthCap) {
  GtkRequisition size{};
  gtk_widget_size_request(GTK_WIDGET(window), &size);
  GtkAllocation area = {0, 0, size.width, size.height};
  gtk_widget_size_allocate(GTK_WIDGET(window), &area);
  bool grown = false;
  std::unordered_map<GtkWidget*, TSize> notebookShort;
  for (GtkWidget* label : texts) {
    if (GTK_IS_CELL_VIEW(label)) {
      GtkWidget* list = PlacedControl(label);
      const int missing = ItemShortfall(GTK_CELL_VIEW(label));
      if (!list || !GTK_IS_COMBO_BOX(list) || missing <= 0) continue;
      const TSize set = SetSize(list);
      const int widest = growthCap == G_MAXINT ? G_MAXINT : design.at(list).width + growthCap;
      if (set.width + missing > widest) {
        GtkAllocation view;
        gtk_widget_get_allocation(label, &view);
        CutListItems(list, view.width + std::max(0, widest - set.width));
      }
      if (std::min(set.width + missing, widest) <= set.width) continue;
      gtk_widget_set_size_request(list, std::min(set.width + missing, widest), set.height);
      grown = true;
      continue;
    }
    GtkWidget* parent = gtk_widget_get_parent(label);
    if (GTK_IS_NOTEBOOK(parent)) {
      // A tab caption.
      GtkAllocation given;
      gtk_widget_get_allocation(label, &given);
      const TSize natural = Natural(label);
      TSize& missing = notebookShort[parent];
      missing.width += std::max(0, natural.width - given.width);
      missing.height = std::max(missing.height, natural.height - given.height);
      continue;
    }
    GtkWidget* control = PlacedControl(label);
    if (!control || SetSize(control).height <= 0) continue;
    int x = 0;
    int y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(gtk_label_get_layout(GTK_LABEL(label)), &ink, nullptr);
    if (ink.height == 0) continue;
    // The label draws in the window of the container holding its control, in which the
    // control's allocation is given too.
    GtkAllocation box;
    gtk_widget_get_allocation(control, &box);
    const int over = std::max(box.y - (y + ink.y), y + ink.y + ink.height - (box.y + box.height));
    if (over > 0) {
      GrowAroundMiddle(control, over);
      grown = true;
    }
  }
  for (auto& [notebook, missing] : notebookShort) {
    for (GtkWidget* page : Children(notebook)) {
      // A page is cut when it gets less than its controls take, not less than its set size.
      GtkAllocation given;
      gtk_widget_get_allocation(page, &given);
      const TSize natural = Natural(page);
      missing.height = std::max(missing.height, natural.height - given.height);
      missing.width = std::max(missing.width, natural.width - given.width);
    }
    if (missing.width > 0 || missing.height > 0) {
      const TSize set = SetSize(notebook);
      gtk_widget_set_size_request(notebook, set.width + std::max(0, missing.width),
                                  set.height + std::max(0, missing.height));
      grown = true;
    }
  }
  return grown;
}

// Fits the controls that are shown, with the design recorded before anything grew: each round
// grows only what did not fit; a few settle any layout.
void FitShown(GtkWindow* window, double scale, const TBoxes& design, int growthCap = G_MAXINT) {
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  // A window cut to the screen's width is laid out and measured at any scale: its lists too
  // are cut to the room they may take.
  const bool measure = scale != 1 || growthCap != G_MAXINT;
  std::vector<GtkWidget*> texts;
  if (measure) CollectTexts(client, &texts);
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    const TSize need = Fit(client, design);
    const TSize set = SetSize(client);
    if (set.width > 0 && set.height > 0 && (set.width != need.width || set.height != need.height))
      gtk_widget_set_size_request(client, need.width, need.height);
    // At the designed scale texts are as high as the windows were drawn for: laying the window
    // out and measuring every text's ink before it is shown would cost 6 % of the start-up.
    if (!measure || !GrowWhatTheLayoutCuts(window, texts, design, growthCap)) break;
  }
}

// ---- Windows no wider than the screen ----
// Texts grow their controls only as far as the window stays within the work area's width (as
// the scaling does): every control whose text needs more than its designed width grows by at
// most one common amount, the largest that fits, and its text is cut with an ellipsis. Its full
// text stays the control's text, hence its accessible name, and becomes its tooltip.

// A control whose text may be cut: a label or button placed in a GtkFixed, or a group box whose
// caption is wider than the box.
struct TCuttable {
  GtkWidget* control = nullptr;
  GtkLabel* label = nullptr;  // the text
  int designed = 0;           // the control's designed width
  int need = 0;               // the control's width with its whole text
  int around = 0;             // what the control puts round its text, across
  TSize labelSet;             // the label's own set size, to restore
};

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

void Add(GtkWidget* control, GtkLabel* label, int designed, std::vector<TCuttable>& out) {
  int need = Natural(control).width;
  int around = need - Natural(GTK_WIDGET(label)).width;
  if (GTK_IS_FRAME(control)) {
    // A group box is as wide as its caption or its contents; only the caption is cut here, so
    // it is measured without the contents.
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(control));
    if (inside) gtk_widget_hide(inside);
    need = Natural(control).width;
    around = need - Natural(GTK_WIDGET(label)).width;
    if (inside) gtk_widget_show(inside);
  }
  if (need <= designed) return;
  out.push_back({control, label, designed, need, around, SetSize(GTK_WIDGET(label))});
}

void CollectCuttable(GtkWidget* widget, const TBoxes& design, std::vector<TCuttable>& out) {
  for (GtkWidget* child : Children(widget)) {
    const int designed = design.at(child).width;
    if (GTK_IS_FIXED(widget) && designed > 0 && (GTK_IS_LABEL(child) || GTK_IS_BUTTON(child))) {
      if (GtkLabel* label = LabelIn(child)) Add(child, label, designed, out);
    }
    if (GTK_IS_FRAME(child) && designed > 0) {
      GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(child));
      if (caption && GTK_IS_LABEL(caption)) Add(child, GTK_LABEL(caption), designed, out);
    }
    if (HasOwnControls(child)) CollectCuttable(child, design, out);
  }
}

// Every control and container back to its designed box, every text whole.
void Restore(const TBoxes& design, const std::vector<TCuttable>& cut) {
  for (const auto& [widget, box] : design) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (parent && GTK_IS_FIXED(parent)) gtk_fixed_move(GTK_FIXED(parent), widget, box.x, box.y);
    gtk_widget_set_size_request(widget, box.width, box.height);
    if (GTK_IS_COMBO_BOX(widget)) CutListItems(widget, -1);
  }
  for (const TCuttable& c : cut) {
    gtk_label_set_ellipsize(c.label, PANGO_ELLIPSIZE_NONE);
    gtk_widget_set_size_request(GTK_WIDGET(c.label), c.labelSet.width, c.labelSet.height);
    gtk_widget_set_tooltip_text(c.control, nullptr);
  }
}

// Lets each text grow its control by at most growth pixels, cutting the rest.
void CutTexts(const std::vector<TCuttable>& cut, int growth) {
  for (const TCuttable& c : cut) {
    if (c.need - c.designed <= growth) continue;
    gtk_label_set_ellipsize(c.label, PANGO_ELLIPSIZE_END);
    gtk_widget_set_tooltip_text(c.control, gtk_label_get_text(c.label));
    // The text takes what the control may have less what the control puts round it: a cut
    // label asks for no more than its ellipsis, and a button or group box gives it what it
    // asks for.
    const int width = c.designed + growth;
    if (!GTK_IS_FRAME(c.control) && c.control != GTK_WIDGET(c.label))
      gtk_widget_set_size_request(c.control, width, SetSize(c.control).height);
    gtk_widget_set_size_request(GTK_WIDGET(c.label), std::max(0, width - c.around),
                                c.control == GTK_WIDGET(c.label) ? SetSize(c.control).height : -1);
  }
}

int ClientWidth(GtkWindow* window) {
  GtkRequisition size{};
  gtk_widget_size_request(gtk_bin_get_child(GTK_BIN(window)), &size);
  return size.width;
}

// Fits the shown controls, within the screen's width. cut and growth: the texts cut by the last
// fitting of the window and the growth it let them have, which this one starts by restoring
// whole and tries first; on return, the texts it cut and their growth.
void FitWithinScreen(GtkWindow* window, double scale, const TBoxes& design,
                     std::vector<TCuttable>& cut, int& growth) {
  int hint = cut.empty() ? -1 : growth;
  if (!cut.empty()) Restore(design, cut);
  cut.clear();
  FitShown(window, scale, design);
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  const int width = ClientWidth(window);
  // Nothing grew across (the common case): the work area is not even asked for.
  if (width <= design.at(client).width) return;
  const int room = MaxClientWidth(gtk_window_get_screen(window), scale);
  if (width <= room) return;
  CollectCuttable(client, design, cut);
  if (cut.empty()) return;
  // The largest common growth that fits. The window's width grows with it, by as many pixels
  // per pixel as there are growing controls side by side: a guess on the line through the
  // closest widths on either side is usually right or one off; halving the range is the
  // fallback when guesses keep landing on one side.
  int fitted = -1;
  const auto fitWith = [&](int most) {
    Restore(design, cut);
    CutTexts(cut, most);
    FitShown(window, scale, design, most);
    fitted = most;
    return ClientWidth(window);
  };
  // No growth fits as designed: the window is then as wide as designed (the scaling saw to it).
  int fits = 0;
  int fitsWidth = design.at(client).width;
  int tooMuch = 0;
  for (const TCuttable& c : cut) tooMuch = std::max(tooMuch, c.need - c.designed);
  int tooMuchWidth = width;
  int sameSide = 0;  // guesses in a row that landed on the same side
  bool lastFitted = true;
  while (fitsWidth <= room && tooMuch - fits > 1) {
    const long span = tooMuch - fits;
    const long onLine = hint > fits && hint < tooMuch
                            ? hint - fits
                            : span * (room - fitsWidth) / std::max(1, tooMuchWidth - fitsWidth);
    hint = -1;
    const int guess =
        fits + static_cast<int>(std::clamp<long>(sameSide >= 4 ? span / 2 : onLine, 1, span - 1));
    const bool fitsNow = fitWith(guess) <= room;
    sameSide = fitsNow == lastFitted ? sameSide + 1 : 1;
    lastFitted = fitsNow;
    (fitsNow ? fits : tooMuch) = guess;
    (fitsNow ? fitsWidth : tooMuchWidth) = ClientWidth(window);
  }
  if (fitted != fits) fitWith(fits);
  growth = fits;
}

// The controls of the notebook pages nobody sees yet, hidden while the shown page is fitted:
// measuring and shaping them is a sixth of the work up to the first frame. They are shown and
// fitted at the first idle moment after the map, or when their page is switched to, whichever
// comes first; nothing is drawn in between.
struct TSetAside {
  double scale = 1;
  TBoxes design;
  std::vector<TCuttable> cut;  // by the fitting of the shown page, and their growth
  int growth = 0;
  std::vector<GtkWidget*> controls;
  std::vector<std::pair<GtkWidget*, gulong>> switchHandlers;
  guint idle = 0;
};

constexpr char kSetAsideKey[] = "velmora-set-aside";

void SetAsideHiddenPages(GtkWidget* widget, TSetAside& aside) {
  if (GTK_IS_NOTEBOOK(widget)) {
    GtkNotebook* notebook = GTK_NOTEBOOK(widget);
    const gint current = gtk_notebook_get_current_page(notebook);
    for (gint i = 0; i < gtk_notebook_get_n_pages(notebook); ++i) {
      GtkWidget* page = gtk_notebook_get_nth_page(notebook, i);
      if (i == current || !GTK_IS_CONTAINER(page)) continue;
      // The page itself stays: its tab is part of the first frame.
      for (GtkWidget* control : Children(page)) {
        gtk_widget_hide(control);
        aside.controls.push_back(control);
      }
    }
  }
  if (HasOwnControls(widget)) {
    for (GtkWidget* child : Children(widget)) SetAsideHiddenPages(child, aside);
  }
}

// A window placed at the centre of the screen when it was mapped stays there when a page set
// aside makes it grow, where it would have been placed had it been fitted whole: the toolkit
// places a centred window only when it first maps it. (As the toolkit does, on the monitor at
// the centre of the screen, and never past its edges.)
void KeepCentred(GtkWindow* window) {
  if (!gtk_widget_get_mapped(GTK_WIDGET(window))) return;
  GtkWindowPosition position = GTK_WIN_POS_NONE;
  g_object_get(window, "window-position", &position, nullptr);
  if (position != GTK_WIN_POS_CENTER) return;
  GtkRequisition size{};
  gtk_widget_size_request(GTK_WIDGET(window), &size);
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(
      screen,
      gdk_screen_get_monitor_at_point(screen, gdk_screen_get_width(screen) / 2,
                                      gdk_screen_get_height(screen) / 2),
      &monitor);
  const auto centred = [](int start, int length, int extent) {
    return std::max(start, std::min(start + (length - extent) / 2, start + length - extent));
  };
  gtk_window_move(window, centred(monitor.x, monitor.width, size.width),
                  centred(monitor.y, monitor.height, size.height));
}

void FitSetAside(GtkWindow* window) {
  auto* aside = static_cast<TSetAside*>(g_object_get_data(G_OBJECT(window), kSetAsideKey));
  if (!aside) return;
  for (const auto& [notebook, handler] : aside->switchHandlers)
    g_signal_handler_disconnect(notebook, handler);
  aside->switchHandlers.clear();
  for (GtkWidget* control : aside->controls) gtk_widget_show(control);
  // The whole window again, as if nothing had been set aside: what the shown page took is
  // taken again, and a page that needs more grows the notebook.
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  const TSize before = SetSize(client);
  FitWithinScreen(window, aside->scale, aside->design, aside->cut, aside->growth);
  const TSize after = SetSize(client);
  if (after.width != before.width || after.height != before.height) KeepCentred(window);
  g_object_set_data(G_OBJECT(window), kSetAsideKey, nullptr);
}

gboolean FitSetAsideWhenIdle(gpointer window) {
  auto* aside = static_cast<TSetAside*>(g_object_get_data(G_OBJECT(window), kSetAsideKey));
  if (aside) aside->idle = 0;  // this source ends with this call
  FitSetAside(GTK_WINDOW(window));
  return FALSE;
}

// Run before the notebook shows the page: the page is complete in the frame that shows it.
void FitSetAsideBeforeSwitch(GtkNotebook* notebook, gpointer, guint, gpointer) {
  FitSetAside(GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(notebook))));
}

void Connect(GtkWidget* widget, TSetAside& aside) {
  if (GTK_IS_NOTEBOOK(widget)) {
    aside.switchHandlers.emplace_back(
        widget,
        g_signal_connect(widget, "switch-page", G_CALLBACK(FitSetAsideBeforeSwitch), nullptr));
  }
  if (HasOwnControls(widget)) {
    for (GtkWidget* child : Children(widget)) Connect(child, aside);
  }
}

}  // namespace

void FitChildrenToContent(GtkWindow* window, double scale) {
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  if (!client) return;
  auto aside = std::make_unique<TSetAside>();
  aside->scale = scale;
  Record(client, aside->design);
  SetAsideHiddenPages(client, *aside);
  FitWithinScreen(window, scale, aside->design, aside->cut, aside->growth);
  if (aside->controls.empty()) return;
  Connect(client, *aside);
  // Above the toolkit's resizing and redrawing: the window's first frame is drawn with every
  // page fitted.
  aside->idle = g_idle_add_full(G_PRIORITY_HIGH_IDLE, FitSetAsideWhenIdle, g_object_ref(window),
                                g_object_unref);
  g_object_set_data_full(G_OBJECT(window), kSetAsideKey, aside.release(), [](gpointer data) {
    auto* dropped = static_cast<TSetAside*>(data);
    if (dropped->idle != 0) g_source_remove(dropped->idle);
    delete dropped;
  });
  // A window destroyed first takes the controls with it: nothing is left to fit.
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget* destroyed, gpointer) {
                     g_object_set_data(G_OBJECT(destroyed), kSetAsideKey, nullptr);
                   }),
                   nullptr);
}

}  // namespace Platform
