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
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/glib_ptr.h"

namespace Platform {
namespace {

// The text height of the designed 10-point font at 96 dpi, in pixels.
constexpr double kDesignFontPixels = 10.0 * 96 / 72;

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
  const Base::TGlibList list(gtk_container_get_children(GTK_CONTAINER(widget)));
  for (GList* c = list.get(); c; c = c->next) {
    if (gtk_widget_get_visible(GTK_WIDGET(c->data))) children.push_back(GTK_WIDGET(c->data));
  }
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
TSize NaturalSize(GtkWidget* control) {
  GtkRequisition requested{};
  gtk_widget_size_request(control, &requested);
  GtkRequisition natural{};
  gtk_widget_get_requisition(control, &natural);
  return {natural.width, natural.height};
}

// What a control's parent is told it takes: its set size where one is set, else its natural one.
TSize RequestedSize(GtkWidget* control) {
  GtkRequisition requested{};
  gtk_widget_size_request(control, &requested);
  return {requested.width, requested.height};
}

// What a widget's box needs; for a container also the toolkit's requisition of what it holds,
// as designed and once fitted, and how far in from its left and top edges its designed controls
// start.
struct TNeeds {
  TSize box;
  TSize contentAsDesigned;
  TSize contentFitted;
  TSize margin;
};

// A group box, page or client area whose contents grew keeps its set size while they still fit
// with the room it had round them as designed (at most its margin); past that, it grows.
TSize GrowToHold(TSize set, const TNeeds& content) {
  const int roomAcross = std::max(0, set.width - content.contentAsDesigned.width);
  const int roomDown = std::max(0, set.height - content.contentAsDesigned.height);
  return {
      std::max(set.width, content.contentFitted.width + std::min(roomAcross, content.margin.width)),
      std::max(set.height,
               content.contentFitted.height + std::min(roomDown, content.margin.height))};
}

// Every label inside a control (a button's caption), the view of a list's chosen item, and the
// entry of an editable list.
void CollectTexts(GtkWidget* widget, gpointer texts) {
  if (!gtk_widget_get_visible(widget)) return;
  if (GTK_IS_LABEL(widget) || GTK_IS_CELL_VIEW(widget) || GTK_IS_ENTRY(widget)) {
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
// take their places in it. (Once the window is shown, a control with windows of its own moves
// them on the X server: never to a size the server refuses.)
void LayOut(GtkWidget* control, TSize size) {
  GtkAllocation box = {0, 0, std::min(size.width, kMaxWindowSize),
                       std::min(size.height, kMaxWindowSize)};
  gtk_widget_size_allocate(control, &box);
}

// How much narrower than its chosen item a list's view of it is, once laid out.
int ItemShortfall(GtkCellView* view) {
  const Base::TBoxedPtr<GtkTreePath, gtk_tree_path_get_type> row(
      gtk_cell_view_get_displayed_row(view));
  if (!row) return 0;
  GtkRequisition item{};
  gtk_cell_view_get_size_of_row(view, row.get(), &item);
  GtkAllocation given;
  gtk_widget_get_allocation(GTK_WIDGET(view), &given);
  return item.width - given.width;
}

// How much narrower than its text an entry's room for it is, once laid out: its allocation less
// its frame (and focus line, unless drawn inside) and the room it keeps round its text, with a
// pixel for the cursor.
int TextShortfall(GtkEntry* entry) {
  GtkWidget* widget = GTK_WIDGET(entry);
  PangoRectangle text;
  pango_layout_get_pixel_extents(gtk_entry_get_layout(entry), nullptr, &text);
  gboolean interiorFocus = TRUE;
  int focusWidth = 0;
  gtk_widget_style_get(widget, "interior-focus", &interiorFocus, "focus-line-width", &focusWidth,
                       nullptr);
  int border = gtk_entry_get_has_frame(entry) ? gtk_widget_get_style(widget)->xthickness : 0;
  if (!interiorFocus) border += focusWidth;
  const GtkBorder* inner = gtk_entry_get_inner_border(entry);
  const int innerWidth = inner ? inner->left + inner->right : 2 * 2;  // the toolkit's default
  GtkAllocation given;
  gtk_widget_get_allocation(widget, &given);
  return text.width + 1 - (given.width - 2 * border - innerWidth);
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

// What laying a control out alone in its box shows: how much wider a list must be for its
// chosen item (and how wide its view of the item is as designed), and how much taller the
// control must be for its text to lie inside it.
struct TLaidOut {
  int across = 0;
  int down = 0;
  int viewWidth = 0;
};

// What the controls showed when measured and laid out, kept from one fitting of the window to
// the next at the same font: a trial at another width asks again for none of it (laying a list
// out makes it measure its items anew when next asked).
struct TMeasures {
  std::unordered_map<GtkWidget*, TSize> natural;
  std::unordered_map<GtkWidget*, TLaidOut> laidOut;
};

// How the window's texts are drawn against its layout.
struct TText {
  // The factor the designed pixels were multiplied by.
  double layoutScale = 1;
  // The factor the text's size is to the designed 10-point font at 96 dpi.
  double textScale = 1;
  // Drawn as designed: the windows were drawn for it, nothing is laid out to be checked.
  bool AsDesigned() const { return textScale == 1; }
  // The font the window's texts are drawn in when it is not the desktop's (which no screen
  // holds): a cut text's tooltip shows it too, or it could be wider than any screen.
  std::string font;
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
  TFitter(TText text, int growthLimit, TMeasures* measures)
      : text_(text), growthLimit_(growthLimit), measures_(measures) {}
  TNeeds Fit(GtkWidget* widget);
  // The most a text needed its control to grow across, whatever the limit.
  int WidestGrowth() const { return widestGrowth_; }
  // Sets the size of a widget with a set size, if it changes.
  void Resize(GtkWidget* widget, TSize size);
  // Makes the moves and sizes found, noting in design what they change.
  void Apply(TDesign* design) const;

 private:
  struct TChange {
    GtkWidget* widget = nullptr;
    bool move = false;  // else a new size
    int x = 0;          // or width
    int y = 0;          // or height
  };

  TNeeds FitFixed(GtkFixed* fixed, TSize set);
  TNeeds FitFrame(GtkFrame* frame, TSize set);
  TSize FitNotebook(GtkNotebook* notebook, TSize set);
  // designed: the control's size as designed, which is its set size unless it has none.
  TSize FitControl(GtkWidget* control, TSize set, TSize* designed);
  struct TShortfall {
    int tabsAcross = 0;
    TSize pages;
  };
  TShortfall NotebookShortfall(GtkNotebook* notebook, TSize size, const std::vector<TSize>& pages);
  // Cuts the captions of a notebook's tabs so that their row is shorter by excess.
  void CutTabCaptions(GtkNotebook* notebook, int excess);

  // A text cut to what its control may take: the label, its control (a button, a group box, a
  // panel or the label itself), and the width the label then gets (-1: its control's).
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

  TText text_;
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

void TFitter::Apply(TDesign* design) const {
  for (const TChange& c : changes_) {
    design->KeepBox(c.widget);
    if (c.move) {
      gtk_fixed_move(GTK_FIXED(gtk_widget_get_parent(c.widget)), c.widget, c.x, c.y);
    } else {
      gtk_widget_set_size_request(c.widget, c.x, c.y);
    }
  }
  // A cut text keeps its whole text, hence its accessible name, and shows it as its tooltip. Cut,
  // a label asks for no more than its ellipsis: in a button, a group box or a panel it is given
  // the room it may take.
  for (const TCut& c : cuts_) {
    design->KeepCut(c.label, c.control);
    gtk_label_set_ellipsize(c.label, PANGO_ELLIPSIZE_END);
    if (text_.font.empty()) {
      gtk_widget_set_tooltip_text(c.control, gtk_label_get_text(c.label));
    } else {
      const Base::TGlibString escaped(g_markup_escape_text(gtk_label_get_text(c.label), -1));
      const std::string markup =
          "<span font=\"" + text_.font + "\">" + std::string(escaped.get()) + "</span>";
      gtk_widget_set_tooltip_markup(c.control, markup.c_str());
    }
    if (c.width >= 0) {
      design->KeepBox(GTK_WIDGET(c.label));
      gtk_widget_set_size_request(GTK_WIDGET(c.label), c.width, -1);
    }
  }
  // A cut text cell asks for only its ellipsis: it is given the room its list's view of the
  // chosen item has (the popup's items are no wider).
  for (const auto& [list, width] : cutLists_) {
    const Base::TGlibList cells(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(list)));
    for (GList* cell = cells.get(); cell; cell = cell->next) {
      if (!GTK_IS_CELL_RENDERER_TEXT(cell->data)) continue;
      design->KeepCells(G_OBJECT(cell->data));
      g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "width", width, nullptr);
    }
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
// it; other controls grow around their middles, pushing down only what they would reach.
TNeeds TFitter::FitFixed(GtkFixed* fixed, TSize set) {
  struct TPlaced {
    GtkWidget* widget = nullptr;
    TBox designed;
    TSize need;
    bool container = false;
    bool anchoredRight = false;
    int shift = 0;  // moved right by the growth of controls on its left
    int growLeft = 0;
    int growRight = 0;
    int down = 0;  // moved down by what grew above it
    int lift = 0;  // how far above its designed top it grows (half its growth, round its middle)
    TBox fitted;
    int Middle2() const { return 2 * designed.y + designed.height; }  // twice its designed middle
    int FittedTop(int d) const {
      return container ? designed.y + d : std::max(0, designed.y + d - lift);
    }
  };
  std::vector<TPlaced> placed;
  // How far in from the container's left and top edges the designed controls start: a
  // container that must grow keeps that much room on its right and below.
  TSize margin = {G_MAXINT, G_MAXINT};
  for (GtkWidget* child : Children(GTK_WIDGET(fixed))) {
    TPlaced p;
    p.widget = child;
    gtk_widget_get_size_request(child, &p.designed.width, &p.designed.height);
    gtk_container_child_get(GTK_CONTAINER(fixed), child, "x", &p.designed.x, "y", &p.designed.y,
                            nullptr);
    margin.width = std::min(margin.width, p.designed.x);
    margin.height = std::min(margin.height, p.designed.y);
    const TNeeds needs = Fit(child);
    p.need = needs.box;
    // Sized to what it holds: as designed, what it holds as designed.
    if (p.designed.width <= 0) p.designed.width = needs.contentAsDesigned.width;
    if (p.designed.height <= 0) p.designed.height = needs.contentAsDesigned.height;
    gfloat xalign = 0;
    if (GTK_IS_LABEL(child)) gtk_misc_get_alignment(GTK_MISC(child), &xalign, nullptr);
    p.anchoredRight = xalign > 0.5f;
    p.container = IsBox(child);
    placed.push_back(p);
  }
  if (placed.empty()) margin = {};
  const auto beside = [](const TBox& a, const TBox& b) {
    return a.y < b.Bottom() && b.y < a.Bottom();
  };

  // Across, from left to right: what lies on a control's left has its final place first.
  std::vector<TPlaced*> order;
  for (TPlaced& p : placed) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](const TPlaced* a, const TPlaced* b) {
    return a->designed.x < b->designed.x;
  });
  for (TPlaced* c : order) {
    // The right edge, as fitted, of the nearest control on its left, and the room left between
    // them as designed.
    int leftNeighbour = 0;
    int designedGap = 0;
    for (const TPlaced* d : order) {
      if (d == c || d->designed.Right() > c->designed.x || !beside(d->designed, c->designed))
        continue;
      c->shift = std::max(c->shift, d->shift + d->growRight);
      const int right = d->designed.Right() + d->shift + d->growRight;
      if (right >= leftNeighbour) {
        leftNeighbour = right;
        designedGap = c->designed.x - d->designed.Right();
      }
    }
    const int growth = std::max(0, c->need.width - c->designed.width);
    if (c->anchoredRight) {
      // Right-aligned text keeps its right edge while there is free room on its left, beyond
      // the room that keeps it apart from its neighbour's text as designed.
      c->growLeft = std::clamp(c->designed.x + c->shift - leftNeighbour - designedGap, 0, growth);
    }
    c->growRight = growth - c->growLeft;
    c->fitted.x = c->designed.x + c->shift - c->growLeft;
    c->fitted.width = std::max(c->designed.width, c->need.width);
  }

  // Down, from top to bottom. A control is below another when their fitted columns meet and
  // its designed middle is lower: it starts no higher than the other ends (less what they
  // overlapped as designed), and a container that grew pushes it by all its growth, keeping the
  // designed room between them. Controls side by side on a row (their designed heights meet,
  // their columns do not) move down together, so that a row stays level.
  std::stable_sort(order.begin(), order.end(),
                   [](const TPlaced* a, const TPlaced* b) { return a->Middle2() < b->Middle2(); });
  for (TPlaced* c : order) {
    c->fitted.height = std::max(c->designed.height, c->need.height);
    c->lift = c->container ? 0 : (c->fitted.height - c->designed.height) / 2;
  }
  const auto columnsMeet = [](const TPlaced* a, const TPlaced* b) {
    return a->fitted.x < b->fitted.x + b->fitted.width &&
           b->fitted.x < a->fitted.x + a->fitted.width;
  };
  const auto lowest = [&](const TPlaced* c, bool level) {
    int down = c->down;
    for (const TPlaced* d : order) {
      if (d == c) continue;
      if (columnsMeet(c, d)) {
        if (d->Middle2() >= c->Middle2()) continue;
        if (d->container && d->designed.Bottom() <= c->designed.y)
          down = std::max(down, d->down + d->fitted.height - d->designed.height);
        // Boxes that overlapped as designed may still, while neither grew (their texts sit
        // inside them); one that reaches into the other pushes it down past its end and the
        // room that was between them.
        const bool grew =
            c->fitted.height > c->designed.height || d->fitted.height > d->designed.height;
        const int gap = c->designed.y - d->designed.Bottom();
        const int end = d->FittedTop(d->down) + d->fitted.height - (grew ? 0 : std::max(0, -gap));
        if (c->FittedTop(down) < end) {
          const int below = end + (grew ? std::max(0, gap) : 0);
          down = std::max(down, below - c->designed.y + (c->container ? 0 : c->lift));
        }
      } else if (level && beside(c->designed, d->designed)) {
        down = std::max(down, d->down);
      }
    }
    return down;
  };
  // Rows kept level may push one another round; a few rounds settle any designed window. The
  // last round keeps controls from meeting whatever the rows.
  const int rounds = static_cast<int>(placed.size()) + 1;
  for (int round = 0; round < rounds; ++round) {
    bool moved = false;
    for (TPlaced* c : order) {
      const int down = lowest(c, true);
      moved = moved || down != c->down;
      c->down = down;
    }
    if (!moved) break;
  }
  for (TPlaced* c : order) c->down = lowest(c, false);
  for (TPlaced* c : order) c->fitted.y = c->FittedTop(c->down);

  TSize reachDesigned;
  TSize reachFitted;
  for (const TPlaced& p : placed) {
    reachDesigned.width = std::max(reachDesigned.width, p.designed.Right());
    reachDesigned.height = std::max(reachDesigned.height, p.designed.Bottom());
    reachFitted.width = std::max(reachFitted.width, p.fitted.Right());
    reachFitted.height = std::max(reachFitted.height, p.fitted.Bottom());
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
  TNeeds result = {natural(reachFitted), natural(reachDesigned), natural(reachFitted), margin};
  if (HasSetSize(set)) {
    // Against how far its controls reach, with the border on one side: the room on the other
    // side is the container's own, as designed.
    const auto reach = [border](TSize r) { return TSize{r.width + border, r.height + border}; };
    result.box = GrowToHold(set, {{}, reach(reachDesigned), reach(reachFitted), margin});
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
    const TSize requested = RequestedSize(caption);
    size.width = (captionWidth >= 0 ? captionWidth : requested.width) + 2 * kCaptionPad +
                 2 * kCaptionSidePad;
    size.height = std::max(0, requested.height - style->ythickness);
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

TNeeds TFitter::FitFrame(GtkFrame* frame, TSize set) {
  GtkWidget* inside = gtk_bin_get_child(GTK_BIN(frame));
  // A caption wider than the box grows it within the limit; past it, the caption is cut.
  int captionWidth = -1;
  GtkWidget* caption = gtk_frame_get_label_widget(frame);
  if (HasSetSize(set) && caption && GTK_IS_LABEL(caption) && gtk_widget_get_visible(caption)) {
    const int whole = FrameNatural(frame, nullptr).width;
    const int requested = RequestedSize(caption).width;
    const int width = LimitGrowth(GTK_WIDGET(frame), GTK_LABEL(caption), set.width,
                                  std::max(set.width, whole), whole - requested);
    if (width < whole) captionWidth = requested - (whole - width);
  }
  TNeeds result;
  if (inside && gtk_widget_get_visible(inside)) {
    const TNeeds fitted = Fit(inside);
    result.contentAsDesigned = FrameNatural(frame, &fitted.contentAsDesigned, captionWidth);
    result.contentFitted = FrameNatural(frame, &fitted.contentFitted, captionWidth);
    if (GTK_IS_FIXED(inside)) result.margin = fitted.margin;
  } else {
    result.contentAsDesigned = result.contentFitted = FrameNatural(frame, nullptr, captionWidth);
  }
  result.box = HasSetSize(set) ? GrowToHold(set, result) : result.contentFitted;
  return result;
}

// How much a notebook of the given size cuts of its row of tabs (across) and of its pages (the
// room their controls take), as the toolkit lays a notebook out: the tabs in a row above or below
// the pages, each with the notebook's room round its caption. (A tab is as high as its caption
// needs; tabs on the left or right, which the windows do not have, are not measured.)
TFitter::TShortfall TFitter::NotebookShortfall(GtkNotebook* notebook, TSize size,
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

  TShortfall missing;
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
    if (any) missing.tabsAcross = std::max(0, row + overlap - (size.width - 2 * border));
  }
  const bool framed = tabs || gtk_notebook_get_show_border(notebook);
  const TSize given = {
      size.width - 2 * border - (framed ? 2 * style->xthickness : 0),
      size.height - 2 * border - (framed ? 2 * style->ythickness : 0) - (across ? tabHeight : 0)};
  for (const TSize& page : pages) {
    missing.pages.width = std::max(missing.pages.width, page.width - given.width);
    missing.pages.height = std::max(missing.pages.height, page.height - given.height);
  }
  return missing;
}

// The widest captions are cut to one common width, the largest that takes excess off the row.
void TFitter::CutTabCaptions(GtkNotebook* notebook, int excess) {
  std::vector<std::pair<GtkLabel*, int>> captions;
  for (GtkWidget* page : Children(GTK_WIDGET(notebook))) {
    GtkWidget* caption = gtk_notebook_get_tab_label(notebook, page);
    if (caption && GTK_IS_LABEL(caption) && gtk_widget_get_visible(caption))
      captions.emplace_back(GTK_LABEL(caption), Natural(caption).width);
  }
  if (captions.empty()) return;
  int widest = 0;
  for (const auto& c : captions) widest = std::max(widest, c.second);
  const auto cutBy = [&](int common) {
    int cut = 0;
    for (const auto& c : captions) cut += std::max(0, c.second - common);
    return cut;
  };
  // The largest common width that cuts enough (cutting shortens the row less as it widens).
  int common = 0;
  int tooWide = widest;
  while (tooWide - common > 1) {
    const int middle = common + (tooWide - common) / 2;
    (cutBy(middle) >= excess ? common : tooWide) = middle;
  }
  for (const auto& [label, width] : captions) {
    if (width > common) cuts_.push_back({label, GTK_WIDGET(label), common});
  }
}

TSize TFitter::FitNotebook(GtkNotebook* notebook, TSize set) {
  // Every page gets what it needs; the notebook grows with the page that grew most.
  TSize need = set;
  std::vector<TSize> pages;
  for (GtkWidget* page : Children(GTK_WIDGET(notebook))) {
    const TSize pageSet = SetSize(page);
    const TNeeds pageNeed = Fit(page);
    pages.push_back(pageNeed.contentFitted);
    if (!HasSetSize(pageSet)) continue;
    Resize(page, pageNeed.box);
    need.width = std::max(need.width, set.width + pageNeed.box.width - pageSet.width);
    need.height = std::max(need.height, set.height + pageNeed.box.height - pageSet.height);
  }
  // At the designed text the tabs and pages fit as the windows were drawn.
  if (!text_.AsDesigned() && HasSetSize(set)) {
    const TShortfall missing = NotebookShortfall(notebook, need, pages);
    need.height += std::max(0, missing.pages.height);
    const int pagesWidth = need.width + std::max(0, missing.pages.width);
    // The row of tabs is a text like any other: it widens the notebook within the limit, and
    // past it the captions are cut.
    const int tabsWidth = need.width + missing.tabsAcross;
    widestGrowth_ = std::max(widestGrowth_, tabsWidth - set.width);
    need.width = std::max(pagesWidth, tabsWidth);
    if (tabsWidth > pagesWidth && tabsWidth - set.width > growthLimit_) {
      need.width = std::max(pagesWidth, set.width + growthLimit_);
      CutTabCaptions(notebook, tabsWidth - need.width);
    }
  }
  return need;
}

// What a control needs: a label or button at least its text's width, a list at least its item's
// height, an entry (with the text not as designed) its text's. With the text not as designed,
// the control is laid out alone to see what only a layout shows: a list too narrow for its
// chosen item (only that one: its longest may be wider than its box, as designed) widens; a
// control whose text is drawn above or below its box grows round its middle (a label lower than
// its line of text is drawn from its top).
TSize TFitter::FitControl(GtkWidget* control, TSize set, TSize* designed) {
  *designed = set;
  if (!HasSetSize(set)) {
    TSize natural = Natural(control);
    *designed = natural;
    // A text sized to itself (the about window's link) was designed as wide as it is at the
    // layout's scale; it grows with the text like a text in a box.
    if (GTK_IS_LABEL(control) && !text_.AsDesigned()) {
      *designed = {static_cast<int>(natural.width * text_.layoutScale / text_.textScale),
                   static_cast<int>(natural.height * text_.layoutScale / text_.textScale)};
      GtkWidget* parent = gtk_widget_get_parent(control);
      GtkWidget* owner = parent && GTK_IS_EVENT_BOX(parent) ? parent : control;
      const int width = LimitGrowth(owner, GTK_LABEL(control), designed->width, natural.width, 0);
      if (width < natural.width) {
        if (owner == control) cuts_.back().width = width;
        natural.width = width;
      }
    }
    return natural;
  }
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
  } else if (GTK_IS_ENTRY(control) && !text_.AsDesigned()) {
    need.height = std::max(need.height, Natural(control).height);
    return need;
  } else {
    return need;
  }
  // At the designed text, texts are as high as the windows were drawn for, and a list's item
  // is as wide: only a list cut to the room it may take is laid out.
  if (text_.AsDesigned() && growthLimit_ == G_MAXINT) return need;
  const TLaidOut& laid = LaidOut(control, need);
  need.height += laid.down;
  const int growth = need.width + laid.across - set.width;
  if (laid.across > 0) widestGrowth_ = std::max(widestGrowth_, growth);
  if (laid.across > 0 && growth > growthLimit_) {
    // The list may not take all its item needs: its items are cut with an ellipsis (an
    // editable list's entry scrolls its text).
    const int across = std::max(0, set.width + growthLimit_ - need.width);
    if (laid.viewWidth > 0) cutLists_.emplace_back(control, laid.viewWidth + across);
    need.width += across;
  } else {
    need.width += laid.across;
  }
  return need;
}

TSize TFitter::Natural(GtkWidget* control) {
  const auto known = measures_->natural.find(control);
  if (known != measures_->natural.end()) return known->second;
  return measures_->natural[control] = NaturalSize(control);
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
      } else if (GTK_IS_ENTRY(text)) {
        across = std::max(across, TextShortfall(GTK_ENTRY(text)));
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
TNeeds TFitter::Fit(GtkWidget* widget) {
  const TSize set = SetSize(widget);
  if (GTK_IS_FIXED(widget)) return FitFixed(GTK_FIXED(widget), set);
  if (GTK_IS_FRAME(widget)) return FitFrame(GTK_FRAME(widget), set);
  TNeeds result;
  if (GTK_IS_NOTEBOOK(widget)) {
    result.box = FitNotebook(GTK_NOTEBOOK(widget), set);
  } else if (GTK_IS_EVENT_BOX(widget)) {
    // A panel: what it holds, and its border round it.
    GtkWidget* inside = gtk_bin_get_child(GTK_BIN(widget));
    TSize natural;
    TSize asDesigned;
    if (inside && gtk_widget_get_visible(inside)) {
      // Nothing sets the size of what a panel holds: it is told its set size, if it has one.
      const TSize insideSet = SetSize(inside);
      const TNeeds insideNeeds = Fit(inside);
      natural = insideNeeds.box;
      asDesigned = insideNeeds.contentAsDesigned;
      if (insideSet.width > 0) natural.width = asDesigned.width = insideSet.width;
      if (insideSet.height > 0) natural.height = asDesigned.height = insideSet.height;
    }
    const int border = BorderWidth(widget);
    natural = {natural.width + 2 * border, natural.height + 2 * border};
    asDesigned = {asDesigned.width + 2 * border, asDesigned.height + 2 * border};
    if (HasSetSize(set)) natural = asDesigned = set;
    result.box = natural;
    result.contentFitted = natural;
    result.contentAsDesigned = asDesigned;
    return result;
  } else if (HasOwnControls(widget)) {
    // A container of another kind (none in the program's windows) is asked for its size.
    for (GtkWidget* child : Children(widget)) Fit(child);
    result.box = HasSetSize(set) ? set : Natural(widget);
  } else {
    TSize designed;
    result.box = FitControl(widget, set, &designed);
    result.contentFitted = result.box;
    result.contentAsDesigned = designed;
    return result;
  }
  result.contentAsDesigned = result.contentFitted = result.box;
  return result;
}

// One fitting of the window at a text size: texts grow their controls only as far as the
// window stays within the work area across: every text that needs more grows its control by
// at most one common amount, the largest that fits, and is cut (cut tells).
struct TFitting {
  TFitter fitter;
  TSize need;
  bool cut = false;
  TSize wanted;  // what it needs with no text cut
};

TFitting FitAcross(GtkWindow* window, GtkWidget* client, TText text, TMeasures* measures,
                   int* room) {
  const TSize set = SetSize(client);
  TFitter fitter(text, G_MAXINT, measures);
  TSize need = fitter.Fit(client).box;
  // Nothing grew across (the common case): the work area is not even asked for.
  if (!HasSetSize(set) || need.width <= set.width) return {std::move(fitter), need, false, need};
  if (*room < 0) *room = MaxClientWidth(window, text.layoutScale);
  if (need.width <= *room) return {std::move(fitter), need, false, need};
  const TSize wanted = need;
  int fits = 0;
  int tooMuch = fitter.WidestGrowth();
  while (tooMuch - fits > 1) {
    const int limit = fits + (tooMuch - fits) / 2;
    (TFitter(text, limit, measures).Fit(client).box.width <= *room ? fits : tooMuch) = limit;
  }
  fitter = TFitter(text, fits, measures);
  need = fitter.Fit(client).box;
  return {std::move(fitter), need, true, wanted};
}

// Draws every text of the window in the desktop's font at this size: labels, entries and
// lists, their insides included, and the pixel sizes of labels' attributes at textScale.
struct TTextSize {
  const PangoFontDescription* font;
  double textScale;
  TDesign* design;
  bool menus;  // a list's popup too (a trial size leaves it alone: it is not the window's layout)
};

void SetTextSize(GtkWidget* widget, gpointer data) {
  const auto* size = static_cast<const TTextSize*>(data);
  if (GTK_IS_LABEL(widget) || GTK_IS_ENTRY(widget) || GTK_IS_CELL_VIEW(widget) ||
      GTK_IS_COMBO_BOX(widget)) {
    size->design->KeepFont(widget);
    gtk_widget_modify_font(widget, const_cast<PangoFontDescription*>(size->font));
  }
  if (GTK_IS_LABEL(widget) && gtk_label_get_attributes(GTK_LABEL(widget)))
    ScaleFontSizes(GTK_LABEL(widget), size->textScale, size->design);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), SetTextSize, data);
  // A list's items pop up in a menu of their own, attached to the list.
  if (size->menus && GTK_IS_COMBO_BOX(widget)) {
    for (GList* menu = gtk_menu_get_for_attach_widget(widget); menu; menu = menu->next)
      SetTextSize(GTK_WIDGET(menu->data), data);
  }
}

void SetTextSize(GtkWindow* window, double pixels, TDesign* design, bool menus) {
  const auto font = DesktopFontAtPixels(pixels);
  TTextSize size{font.get(), pixels / kDesignFontPixels, design, menus};
  SetTextSize(GTK_WIDGET(window), &size);
}

}  // namespace

void FitChildrenToContent(GtkWindow* window, double scale, TDesign* design) {
  GtkWidget* client = gtk_bin_get_child(GTK_BIN(window));
  if (!client) return;
  const TSize set = SetSize(client);
  const double textScale = DesktopTextScale();
  TMeasures measures;
  int roomAcross = -1;
  TFitting fitting = FitAcross(window, client, {scale, textScale, {}}, &measures, &roomAcross);
  const auto apply = [&] {
    if (HasSetSize(set)) {
      // Never a size the X server refuses, whatever the screen.
      fitting.fitter.Resize(client, {std::min(fitting.need.width, kMaxWindowSize),
                                     std::min(fitting.need.height, kMaxWindowSize)});
    }
    fitting.fitter.Apply(design);
  };
  if (!HasSetSize(set) || textScale <= scale) return apply();
  // The screen cannot hold the window at the desktop's text scale: the layout was scaled less.
  // When the text does not fit that layout either (the window would be too tall for the work
  // area, or texts cut across), it is drawn smaller: in the desktop's font at the largest pixel
  // size at which nothing is cut and the window fits, between the layout's scale (at which the
  // window fits as designed) and the desktop's. The window's size grows nearly in step with the
  // text: each trial size is read off the line between the nearest sizes known to fit and not
  // to, which a few trials settle.
  const int roomDown = MaxClientHeight(window, scale);
  if (!fitting.cut && fitting.need.height <= roomDown) return apply();
  if (roomAcross < 0) roomAcross = MaxClientWidth(window, scale);
  // How far a window of this size overshoots the work area, as a share of it (0 or less: it
  // fits).
  const auto overshoot = [&](TSize need) {
    return std::max(static_cast<double>(need.width) / roomAcross,
                    static_cast<double>(need.height) / roomDown) -
           1;
  };
  // Sizes are tried in whole pixels above the layout's own, which the window is known to fit.
  const double layoutPixels = kDesignFontPixels * scale;
  int tooBig = static_cast<int>(std::ceil(DesktopFontPixels()));
  double tooBigBy = std::max(overshoot(fitting.wanted), 1e-3);
  int fits = std::min(tooBig, static_cast<int>(std::floor(layoutPixels)));
  double fitsBy = std::min(overshoot(set), 0.0);  // as designed, which the scale was chosen for
  bool anyFitted = false;
  int sameSide = 0;
  bool lastFitted = false;
  bool first = true;
  while (tooBig - fits > 1) {
    // The next size up first: a window whose scale the work area set has no room to spare in
    // that direction, and nothing larger fits it (one trial, not a search). Then halfway when
    // the line keeps missing on one side.
    int size = fits + (tooBig - fits) / 2;
    if (first) {
      size = fits + 1;
    } else if (sameSide < 2) {
      size = fits + static_cast<int>((tooBig - fits) * -fitsBy / (tooBigBy - fitsBy));
    }
    first = false;
    size = std::clamp(size, fits + 1, tooBig - 1);
    SetTextSize(window, size, design, false);
    TMeasures trialMeasures;
    const TSize need =
        TFitter({scale, size / kDesignFontPixels, {}}, G_MAXINT, &trialMeasures).Fit(client).box;
    const double by = overshoot(need);
    const bool fitted = by <= 0;
    anyFitted = anyFitted || fitted;
    (fitted ? fits : tooBig) = size;
    (fitted ? fitsBy : tooBigBy) = fitted ? by : std::max(by, 1e-3);
    sameSide = fitted == lastFitted ? sameSide + 1 : 1;
    lastFitted = fitted;
  }
  const double pixels = anyFitted ? fits : std::min(layoutPixels, static_cast<double>(tooBig));
  SetTextSize(window, pixels, design, true);
  measures = TMeasures();
  roomAcross = -1;
  const Base::TGlibString font(pango_font_description_to_string(DesktopFontAtPixels(pixels).get()));
  fitting = FitAcross(window, client, {scale, pixels / kDesignFontPixels, font.get()}, &measures,
                      &roomAcross);
  apply();
}

}  // namespace Platform
