// SPDX-License-Identifier: MIT
// The toolkit lays the windows out; the design's sizes are the least each control takes, scaled,
// and the window is kept within the work area.
#include "platform/layout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/glib_ptr.h"

namespace Platform {
namespace {

// The text height of the designed 10-point font at 96 dpi, in pixels.
constexpr double kDesignFontPixels = 10.0 * 96 / 72;

constexpr char kAdopted[] = "velmora-layout";

// What a group box takes round its caption, across: its frame, and the gaps on both sides.
constexpr int kCaptionRoom = 10;

// The group box with a designed width whose caption this is, if it is one.
const TLayout::TControl* CaptionedBox(GtkWidget* label) {
  GtkWidget* parent = gtk_widget_get_parent(label);
  if (!parent || !GTK_IS_FRAME(parent) || gtk_frame_get_label_widget(GTK_FRAME(parent)) != label)
    return nullptr;
  const auto* box =
      static_cast<const TLayout::TControl*>(g_object_get_data(G_OBJECT(parent), kAdopted));
  return box && box->width > 0 ? box : nullptr;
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

// The widest of a list's items and its chosen one, as its view of them measures them.
struct TItems {
  int widest = 0;
  int chosen = 0;
};
TItems MeasureItems(GtkComboBox* list, GtkCellView* view) {
  TItems items;
  GtkTreeModel* model = gtk_combo_box_get_model(list);
  GtkTreeIter row;
  for (gboolean more = model && gtk_tree_model_get_iter_first(model, &row); more;
       more = gtk_tree_model_iter_next(model, &row)) {
    const Base::TBoxedPtr<GtkTreePath, gtk_tree_path_get_type> path(
        gtk_tree_model_get_path(model, &row));
    GtkRequisition item{};
    gtk_cell_view_get_size_of_row(view, path.get(), &item);
    items.widest = std::max(items.widest, item.width);
  }
  const Base::TBoxedPtr<GtkTreePath, gtk_tree_path_get_type> shown(
      gtk_cell_view_get_displayed_row(view));
  if (shown) {
    GtkRequisition item{};
    gtk_cell_view_get_size_of_row(view, shown.get(), &item);
    items.chosen = item.width;
  }
  return items;
}

// Draws every text of the window in this font: labels, entries and lists, their insides
// included (a list's popup too, when menus), and the pixel sizes of labels' attributes.
struct TTextSize {
  const PangoFontDescription* font;
  double textScale;
  TDesign* design;
  bool menus;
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
  // A list's popup, and the menus a window opens over its texts.
  if (size->menus && (GTK_IS_COMBO_BOX(widget) || GTK_IS_WINDOW(widget))) {
    for (GList* menu = gtk_menu_get_for_attach_widget(widget); menu; menu = menu->next)
      SetTextSize(GTK_WIDGET(menu->data), data);
  }
}

}  // namespace

void TLayout::Adopt(GtkWindow* window) {
  Forget();
  client_ = gtk_bin_get_child(GTK_BIN(window));
  if (client_) AdoptTree(client_);
}

// Every control with a designed size, and every text sized to itself (tab and group box
// captions), takes its size from the handler; pictures and rules keep their boxes, scaled.
void TLayout::AdoptTree(GtkWidget* widget) {
  if (!g_object_get_data(G_OBJECT(widget), kAdopted)) {
    int width = -1;
    int height = -1;
    gtk_widget_get_size_request(widget, &width, &height);
    TKind kind = TKind::kBox;
    bool adopt = true;
    if (GTK_IS_LABEL(widget)) {
      kind = TKind::kText;
    } else if (GTK_IS_BUTTON(widget)) {
      kind = TKind::kButton;
    } else if (GTK_IS_COMBO_BOX(widget)) {
      kind = TKind::kList;
    } else if (GTK_IS_ENTRY(widget)) {
      kind = TKind::kEntry;
    } else if (GTK_IS_IMAGE(widget) ||
               (GTK_IS_EVENT_BOX(widget) && !gtk_bin_get_child(GTK_BIN(widget)))) {
      adopt = false;
    } else {
      adopt = width > 0 || height > 0;
    }
    if (adopt) {
      controls_.push_back({this, widget, kind, width, height});
      TControl& control = controls_.back();
      g_object_add_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&control.widget));
      g_object_set_data(G_OBJECT(widget), kAdopted, &control);
      g_signal_connect_after(widget, "size-request", G_CALLBACK(SizeRequested), &control);
      if (width > 0 || height > 0) gtk_widget_set_size_request(widget, -1, -1);
    }
  }
  // A button's, a list's and an entry's insides are the toolkit's own.
  if (!GTK_IS_CONTAINER(widget) || GTK_IS_BUTTON(widget) || GTK_IS_COMBO_BOX(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer layout) { static_cast<TLayout*>(layout)->AdoptTree(child); },
      this);
}

void TLayout::SizeRequested(GtkWidget*, GtkRequisition* size, gpointer control) {
  auto* c = static_cast<TControl*>(control);
  c->layout->Request(*c, size);
}

void TLayout::Request(TControl& c, GtkRequisition* size) {
  const int width = c.width > 0 ? ScalePixels(c.width, scale_) : -1;
  const int height = c.height > 0 ? ScalePixels(c.height, scale_) : -1;
  // Heights of texts follow the text drawn; the least sizes of boxes, the layout.
  // A text wider than its box widens it, by at most the common limit.
  const auto grow = [&](int base, int natural) {
    if (!c.cut) c.wanted = natural;
    c.base = base;
    const long allowed = static_cast<long>(base) + limit_;
    size->width = std::max(base, static_cast<int>(std::min<long>(c.wanted, allowed)));
  };
  switch (c.kind) {
    case TKind::kBox:
      size->width = std::max(size->width, width);
      size->height = std::max(size->height, height);
      return;
    case TKind::kEntry:
      // Its text scrolls: it keeps its box, as high as the text drawn needs.
      if (width > 0) size->width = width;
      if (c.height > 0) size->height = ScalePixels(c.height, text_);
      return;
    case TKind::kList: {
      size->height = std::max(size->height, height);
      int natural = width;
      // At the designed text, the designed box holds the chosen item (its other items may be
      // wider); at another size, or when texts are cut, the item is measured.
      GtkWidget* view = gtk_bin_get_child(GTK_BIN(c.widget));
      if ((text_ != 1 || limit_ != G_MAXINT) && view && GTK_IS_CELL_VIEW(view)) {
        const TItems items = MeasureItems(GTK_COMBO_BOX(c.widget), GTK_CELL_VIEW(view));
        GtkRequisition shown{};
        gtk_widget_get_requisition(view, &shown);
        if (!c.cut) c.around = size->width - std::max(items.widest, shown.width);
        natural = c.around + items.chosen;
      }
      grow(width, natural);
      return;
    }
    case TKind::kText:
    case TKind::kButton: {
      const int natural = c.cut ? c.wanted : size->width;
      // A text sized to itself was designed as wide as it is at the layout's scale; a group
      // box's caption as wide as its box leaves it.
      int base = width > 0 ? width : static_cast<int>(std::lround(natural * scale_ / text_));
      if (const TControl* box = CaptionedBox(c.widget))
        base = std::min(base, ScalePixels(box->width, scale_) - kCaptionRoom);
      grow(base, natural);
      // As high as designed for the text drawn: a check box squeezed below its natural height
      // stays so, a caption keeps its line.
      if (c.height > 0) size->height = ScalePixels(c.height, text_);
      return;
    }
  }
}

void TLayout::Remeasure() {
  for (const TControl& c : controls_) {
    if (c.widget) gtk_widget_queue_resize(c.widget);
  }
}

GtkRequisition TLayout::Measure(GtkWindow*) {
  GtkRequisition size{};
  gtk_widget_size_request(client_, &size);
  return size;
}

double TLayout::Scale(GtkWindow* window) {
  const double desktop = DesktopTextScale();
  const double before = scale_;
  scale_ = text_ = 1;
  limit_ = G_MAXINT;
  if (desktop != 1 && client_) {
    const TControl* client =
        static_cast<const TControl*>(g_object_get_data(G_OBJECT(client_), kAdopted));
    scale_ = client ? WindowScale(window, client->width, client->height) : desktop;
    if (scale_ != 1) ScaleWindow(window, scale_, &design_);
    text_ = std::max(scale_, desktop);
  }
  if (scale_ != before) Remeasure();
  return scale_;
}

void TLayout::Fit(GtkWindow* window) {
  if (!client_) return;
  AdoptTree(client_);  // captions written since the window was read
  GtkRequisition need = Measure(window);
  const double desktop = DesktopTextScale();
  if (desktop > scale_) {
    // The screen cannot hold the window at the desktop's text scale: the layout was scaled
    // less. When the text does not fit that layout either, it is drawn at the largest pixel
    // size at which the window fits, between the layout's scale and the desktop's.
    const int roomAcross = MaxClientWidth(window, scale_);
    const int roomDown = MaxClientHeight(window, scale_);
    if (need.width > roomAcross || need.height > roomDown) {
      const double layoutPixels = kDesignFontPixels * scale_;
      int fits = static_cast<int>(std::floor(layoutPixels));
      int tooBig = static_cast<int>(std::ceil(DesktopFontPixels()));
      bool anyFitted = false;
      const auto draw = [&](double pixels, bool menus) {
        const auto font = DesktopFontAtPixels(pixels);
        TTextSize size{font.get(), pixels / kDesignFontPixels, &design_, menus};
        SetTextSize(GTK_WIDGET(window), &size);
        text_ = std::max(scale_, pixels / kDesignFontPixels);
        fontName_.reset(pango_font_description_to_string(font.get()));
        Remeasure();
      };
      while (tooBig - fits > 1) {
        const int size = fits + (tooBig - fits) / 2;
        draw(size, false);
        const GtkRequisition trial = Measure(window);
        const bool fitted = trial.width <= roomAcross && trial.height <= roomDown;
        anyFitted = anyFitted || fitted;
        (fitted ? fits : tooBig) = size;
      }
      draw(anyFitted ? fits : std::min(layoutPixels, static_cast<double>(tooBig)), true);
      need = Measure(window);
    }
  }
  const TControl* client =
      static_cast<const TControl*>(g_object_get_data(G_OBJECT(client_), kAdopted));
  // Nothing grew across (the common case): the work area is not even asked for.
  if (client && need.width <= ScalePixels(client->width, scale_)) return;
  const int room = MaxClientWidth(window, scale_);
  if (need.width <= room) return;
  // Every text that needs more grows its control by at most one common amount, the largest
  // that keeps the window within the work area.
  int widest = 0;
  for (const TControl& c : controls_) {
    if (c.widget) widest = std::max(widest, c.wanted - c.base);
  }
  int fits = 0;
  int tooMuch = widest;
  while (tooMuch - fits > 1) {
    limit_ = fits + (tooMuch - fits) / 2;
    Remeasure();
    (Measure(window).width <= room ? fits : tooMuch) = limit_;
  }
  limit_ = fits;
  Remeasure();
  Measure(window);
  CutTexts();
}

// A cut text ends in an ellipsis; its control keeps the whole text (its accessible name) and
// shows it as its tooltip, in the font the window's texts are drawn in.
void TLayout::CutTexts() {
  for (TControl& c : controls_) {
    if (!c.widget || c.cut || static_cast<long>(c.wanted) <= static_cast<long>(c.base) + limit_)
      continue;
    c.cut = true;
    if (c.kind == TKind::kList) {
      // Its items are cut to the room its view of them has (the popup's items are no wider).
      const Base::TGlibList cells(gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(c.widget)));
      for (GList* cell = cells.get(); cell; cell = cell->next) {
        if (!GTK_IS_CELL_RENDERER_TEXT(cell->data)) continue;
        design_.KeepCells(G_OBJECT(cell->data));
        g_object_set(cell->data, "ellipsize", PANGO_ELLIPSIZE_END, "width",
                     std::max(0, c.base + limit_ - c.around), nullptr);
      }
      continue;
    }
    GtkLabel* label = LabelIn(c.widget);
    if (!label) continue;
    GtkWidget* control = c.widget;
    GtkWidget* parent = gtk_widget_get_parent(control);
    // A group box's caption: the box shows the tooltip.
    if (parent && GTK_IS_FRAME(parent) && gtk_frame_get_label_widget(GTK_FRAME(parent)) == control)
      control = parent;
    design_.KeepCut(label, control);
    gtk_label_set_ellipsize(label, PANGO_ELLIPSIZE_END);
    if (!fontName_) {
      gtk_widget_set_tooltip_text(control, gtk_label_get_text(label));
    } else {
      const Base::TGlibString escaped(g_markup_escape_text(gtk_label_get_text(label), -1));
      const std::string markup =
          std::string("<span font=\"") + fontName_.get() + "\">" + escaped.get() + "</span>";
      gtk_widget_set_tooltip_markup(control, markup.c_str());
    }
  }
}

void TLayout::Restore() {
  for (TControl& c : controls_) c.cut = false;
  design_.Restore();
  fontName_.reset();
  limit_ = G_MAXINT;
}

void TLayout::Forget() {
  for (TControl& c : controls_) {
    if (!c.widget) continue;
    g_object_remove_weak_pointer(G_OBJECT(c.widget), reinterpret_cast<gpointer*>(&c.widget));
    g_object_set_data(G_OBJECT(c.widget), kAdopted, nullptr);
    g_signal_handlers_disconnect_by_func(c.widget, reinterpret_cast<gpointer>(SizeRequested), &c);
  }
  controls_.clear();
  design_.Forget();
  client_ = nullptr;
  scale_ = text_ = 1;
  limit_ = G_MAXINT;
  fontName_.reset();
}

}  // namespace Platform
