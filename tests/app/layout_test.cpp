// SPDX-License-Identifier: MIT
// Both windows as the desktop the test runs on draws them: its resolution, font and language
// come from the run (a settings daemon beside the private Xvfb, LANG; see layout.cmake). Every
// text lies inside its control, every control inside what holds it, no two texts lie over each
// other, every tab opens its page under a real click, and the windows fit the screen, texts too
// wide for it cut with an ellipsis.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "tests/gui_driver.h"

namespace {

using namespace GuiDriver;

// A rectangle in the coordinates of its window's client area.
struct TBox {
  int x = 0, y = 0, width = 0, height = 0;
  int Right() const { return x + width; }
  int Bottom() const { return y + height; }
  bool Contains(const TBox& b) const {
    return b.x >= x && b.y >= y && b.Right() <= Right() && b.Bottom() <= Bottom();
  }
  bool Overlaps(const TBox& b) const {
    return b.x < Right() && x < b.Right() && b.y < Bottom() && y < b.Bottom();
  }
};

std::ostream& operator<<(std::ostream& out, const TBox& b) {
  return out << b.width << "x" << b.height << "+" << b.x << "+" << b.y;
}

// The factor the run expects both windows to be scaled by; none where the screen decides.
std::optional<double> ExpectedScale() {
  const char* value = std::getenv("VELMORA_EXPECTED_SCALE");
  if (!value || !*value) return std::nullopt;
  return std::strtod(value, nullptr);
}

std::string Name(GtkWidget* widget) {
  return gtk_widget_get_name(widget);
}

// A box given relative to widget's allocation, in its top-level window's client coordinates.
TBox InWindow(GtkWidget* widget, TBox box) {
  GtkWidget* top = gtk_widget_get_toplevel(widget);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(widget, gtk_bin_get_child(GTK_BIN(top)), box.x, box.y, &x, &y);
  return {x, y, box.width, box.height};
}

TBox Allocation(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  return InWindow(widget, {0, 0, a.width, a.height});
}

// Where the label's text is drawn, at the layout's offsets: across, the advance widths its
// layout takes (a glyph such as "T" may overhang them by a pixel, as fonts are drawn); down, the
// ink of its glyphs, accents and descenders included (the line's logical height adds the font's
// line spacing, which draws nothing).
TBox TextBox(GtkLabel* label) {
  int x = 0;
  int y = 0;
  gtk_label_get_layout_offsets(label, &x, &y);
  PangoRectangle ink;
  PangoRectangle logical;
  pango_layout_get_pixel_extents(gtk_label_get_layout(label), &ink, &logical);
  GtkAllocation a;
  gtk_widget_get_allocation(GTK_WIDGET(label), &a);
  return InWindow(GTK_WIDGET(label),
                  {x - a.x + logical.x, y - a.y + ink.y, logical.width, ink.height});
}

// The control a label belongs to: the label itself when it is placed on its own (in a GtkFixed,
// as a tab caption or a group box's caption), else the button it names.
GtkWidget* ControlOf(GtkWidget* label) {
  GtkWidget* control = label;
  for (GtkWidget* w = label; w; w = gtk_widget_get_parent(w)) {
    GtkWidget* parent = gtk_widget_get_parent(w);
    if (!parent || GTK_IS_FIXED(parent) || GTK_IS_NOTEBOOK(parent)) return w;
    if (GTK_IS_FRAME(parent) && gtk_frame_get_label_widget(GTK_FRAME(parent)) == w) return w;
    control = parent;
  }
  return control;
}

void CollectMapped(GtkWidget* widget, std::vector<GtkWidget*>& out) {
  if (!gtk_widget_get_mapped(widget)) return;
  out.push_back(widget);
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer list) {
          CollectMapped(child, *static_cast<std::vector<GtkWidget*>*>(list));
        },
        &out);
  }
}

bool Blank(const char* text) {
  for (; *text; ++text) {
    if (!g_ascii_isspace(*text)) return false;
  }
  return true;
}

// Checks everything the window shows at the moment: texts, the controls holding them, the
// pictures on buttons.
void CheckShownLayout(GtkWindow* window) {
  std::vector<GtkWidget*> shown;
  CollectMapped(GTK_WIDGET(window), shown);
  const TBox client = Allocation(gtk_bin_get_child(GTK_BIN(window)));
  struct TText {
    std::string what;
    TBox box;
  };
  std::vector<TText> texts;
  for (GtkWidget* widget : shown) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    const bool placed = parent && GTK_IS_FIXED(parent);
    if (placed) {
      // Inside every container up to the window's client area.
      const TBox box = Allocation(widget);
      for (GtkWidget* holder = parent; holder != GTK_WIDGET(window);
           holder = gtk_widget_get_parent(holder)) {
        EXPECT_TRUE(Allocation(holder).Contains(box))
            << Name(widget) << " " << box << " runs out of " << Name(holder) << " "
            << Allocation(holder);
      }
    }
    if (GTK_IS_LABEL(widget) && !Blank(gtk_label_get_text(GTK_LABEL(widget)))) {
      GtkWidget* control = ControlOf(widget);
      const TBox text = TextBox(GTK_LABEL(widget));
      const std::string what = Name(control) + " \"" + gtk_label_get_text(GTK_LABEL(widget)) + "\"";
      EXPECT_TRUE(Allocation(control).Contains(text))
          << what << ": text " << text << " outside its control " << Allocation(control);
      EXPECT_TRUE(client.Contains(text)) << what << ": text " << text << " outside the window";
      texts.push_back({what, text});
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      EXPECT_FALSE(texts[i].box.Overlaps(texts[j].box))
          << texts[i].what << " " << texts[i].box << " lies over " << texts[j].what << " "
          << texts[j].box;
    }
  }
  // A list shows its chosen item whole (its other items may be wider, as designed).
  for (GtkWidget* widget : shown) {
    if (!GTK_IS_CELL_VIEW(widget)) continue;
    GtkTreePath* row = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(widget));
    if (!row) continue;
    GtkRequisition item{};
    gtk_cell_view_get_size_of_row(GTK_CELL_VIEW(widget), row, &item);
    gtk_tree_path_free(row);
    GtkWidget* list = widget;
    while (list && !GTK_IS_COMBO_BOX(list)) list = gtk_widget_get_parent(list);
    EXPECT_GE(Allocation(widget).width, item.width)
        << (list ? Name(list) : "a list") << " cuts its chosen item";
  }
  // A picture placed on its own lies over no text.
  for (GtkWidget* widget : shown) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!GTK_IS_IMAGE(widget) || !parent || !GTK_IS_FIXED(parent)) continue;
    for (const TText& text : texts) {
      EXPECT_FALSE(Allocation(widget).Overlaps(text.box))
          << Name(widget) << " lies over " << text.what;
    }
  }
  // A spin button's arrows are drawn in proportion to its text (the toolkit sizes them from the
  // font's points, which at a higher resolution would leave them a fraction of the text).
  for (GtkWidget* widget : shown) {
    if (!GTK_IS_SPIN_BUTTON(widget)) continue;
    PangoRectangle text;
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &text);
    const int arrows = gdk_window_get_width(GTK_SPIN_BUTTON(widget)->panel);
    EXPECT_GE(arrows * 10, text.height * 6)
        << Name(widget) << " arrows " << arrows << " px wide for a text " << text.height
        << " px high";
  }
  // A button's picture lies inside it and beside its caption, not under it.
  for (GtkWidget* widget : shown) {
    if (!GTK_IS_BUTTON(widget) || !gtk_button_get_image(GTK_BUTTON(widget))) continue;
    GtkWidget* image = gtk_button_get_image(GTK_BUTTON(widget));
    if (!gtk_widget_get_mapped(image)) continue;
    const TBox picture = Allocation(image);
    EXPECT_TRUE(Allocation(widget).Contains(picture)) << Name(widget) << " picture " << picture;
    for (const TText& text : texts) {
      EXPECT_FALSE(picture.Overlaps(text.box))
          << Name(widget) << " picture lies over " << text.what;
    }
  }
}

bool ListCutsItsItems(GtkWidget* list) {
  bool cut = false;
  GList* cells = gtk_cell_layout_get_cells(GTK_CELL_LAYOUT(list));
  for (GList* c = cells; c; c = c->next) {
    PangoEllipsizeMode mode = PANGO_ELLIPSIZE_NONE;
    if (GTK_IS_CELL_RENDERER_TEXT(c->data)) g_object_get(c->data, "ellipsize", &mode, nullptr);
    cut = cut || mode == PANGO_ELLIPSIZE_END;
  }
  g_list_free(cells);
  return cut;
}

// A text is cut, with an ellipsis at its end, only when its window is as wide as the screen lets
// it be; the control keeps the whole text (its accessible name) and shows it as its tooltip.
void CheckCutTexts(GtkWindow* window) {
  std::vector<GtkWidget*> shown;
  CollectMapped(GTK_WIDGET(window), shown);
  std::vector<std::string> cut;
  for (GtkWidget* widget : shown) {
    if (GTK_IS_LABEL(widget) &&
        pango_layout_is_ellipsized(gtk_label_get_layout(GTK_LABEL(widget)))) {
      GtkWidget* control = ControlOf(widget);
      // A group box's caption is the box's own.
      if (control == widget && GTK_IS_FRAME(gtk_widget_get_parent(widget)))
        control = gtk_widget_get_parent(widget);
      cut.push_back(Name(control));
      EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(widget)), PANGO_ELLIPSIZE_END) << cut.back();
      gchar* tip = gtk_widget_get_tooltip_text(control);
      EXPECT_STREQ(tip, gtk_label_get_text(GTK_LABEL(widget))) << cut.back() << " tooltip";
      g_free(tip);
    }
    if (GTK_IS_COMBO_BOX(widget) && ListCutsItsItems(widget)) cut.push_back(Name(widget));
  }
  if (cut.empty()) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(
      screen, gdk_screen_get_monitor_at_window(screen, gtk_widget_get_window(GTK_WIDGET(window))),
      &monitor);
  std::string names;
  for (const std::string& name : cut) names += " " + name;
  // The room the window manager's frame is allowed, and a few pixels the texts' common growth
  // cannot share out.
  EXPECT_GE(frame.width, monitor.width - 40)
      << Name(GTK_WIDGET(window)) << " cuts" << names << " though it is " << frame.width
      << " px wide on a " << monitor.width << " px screen";
}

// The window's frame lies on the screen, inside the monitor's work area.
void CheckOnScreen(GtkWindow* window) {
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdkWindow, &frame);
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, gdk_screen_get_monitor_at_window(screen, gdkWindow),
                                  &monitor);
  const TBox monitorBox{monitor.x, monitor.y, monitor.width, monitor.height};
  const TBox frameBox{frame.x, frame.y, frame.width, frame.height};
  EXPECT_TRUE(monitorBox.Contains(frameBox))
      << Name(GTK_WIDGET(window)) << " frame " << frameBox << " on monitor " << monitorBox;
  EXPECT_FALSE(gtk_window_get_resizable(window));
  // Centred: the frame's centre within a title bar's height of the monitor's.
  EXPECT_NEAR(frameBox.x + frameBox.width / 2.0, monitorBox.x + monitorBox.width / 2.0, 2.0);
  EXPECT_NEAR(frameBox.y + frameBox.height / 2.0, monitorBox.y + monitorBox.height / 2.0, 40.0);
}

int PictureWidth(GtkWidget* image) {
  return gdk_pixbuf_get_width(gtk_image_get_pixbuf(GTK_IMAGE(image)));
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    MainForm->Show();
    ASSERT_TRUE(ShowAndFocus(MainForm->Window()));
  }
};
const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new Environment);

GtkWidget* M(const char* id) {
  return GTK_WIDGET(MainForm->Find(id));
}
GtkWidget* A(const char* id) {
  return GTK_WIDGET(AboutForm->Find(id));
}

TEST(Layout, EveryTabOpensItsPageWithEveryTextInside) {
  GtkNotebook* notebook = GTK_NOTEBOOK(M("PageControl"));
  const TBox client = Allocation(M("MainFormClient"));
  // The first page last, so that the window is left as it started.
  const int pages = gtk_notebook_get_n_pages(notebook);
  for (int step = 1; step <= pages; ++step) {
    const int number = step % pages;
    GtkWidget* page = gtk_notebook_get_nth_page(notebook, number);
    GtkWidget* tab = gtk_notebook_get_tab_label(notebook, page);
    SCOPED_TRACE(Name(page));
    ASSERT_TRUE(gtk_widget_get_mapped(tab)) << "the tab is not shown";
    EXPECT_TRUE(client.Contains(Allocation(tab))) << "tab " << Allocation(tab);
    // The toolkit gives a tab its caption's whole width even past the notebook's edge, where
    // it is cut off.
    EXPECT_TRUE(Allocation(GTK_WIDGET(notebook)).Contains(Allocation(tab)))
        << "tab " << Allocation(tab) << " runs out of the notebook "
        << Allocation(GTK_WIDGET(notebook));
    Click(tab);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return gtk_notebook_get_current_page(notebook) == number && gtk_widget_get_mapped(page);
        },
        3000))
        << "a click on the tab did not open the page";
    Pump(50);
    CheckShownLayout(MainForm->Window());
    CheckCutTexts(MainForm->Window());
  }
  CheckOnScreen(MainForm->Window());
}

TEST(Layout, AboutWindowKeepsEveryTextInside) {
  const auto shownAbout = []() -> GtkWidget* {
    GtkWidget* about = GTK_WIDGET(AboutForm->Window());
    return gtk_widget_get_visible(about) ? about : nullptr;
  };
  ASSERT_TRUE(WhileShown(
      shownAbout, [] { Click(M("AboutButton")); },
      [] {
        GtkWindow* about = AboutForm->Window();
        Pump(50);
        CheckShownLayout(about);
        CheckCutTexts(about);
        CheckOnScreen(about);
        AboutForm->Close();
      }))
      << "the about window did not open and close";
}

TEST(Layout, WindowsScaleWithTheDesktopText) {
  const std::optional<double> expected = ExpectedScale();
  const double scale = MainForm->Scale();
  if (expected) {
    EXPECT_NEAR(scale, *expected, 1e-9);
    EXPECT_NEAR(AboutForm->Scale(), *expected, 1e-9);
  } else {
    // The screen is too small for the desktop's text scale: less, but never below the design.
    EXPECT_GE(scale, 1.0);
  }
  const auto scaled = [&](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
  // The client area is the designed one scaled; a text that needs more room only enlarges it.
  const TBox client = Allocation(M("MainFormClient"));
  EXPECT_GE(client.width, scaled(393));
  EXPECT_GE(client.height, scaled(473));
  int x = 0;
  int y = 0;
  gtk_container_child_get(GTK_CONTAINER(M("MainFormClient")), M("PageControl"), "x", &x, "y", &y,
                          nullptr);
  EXPECT_EQ(x, scaled(16));
  EXPECT_EQ(y, scaled(24));
  // Pictures at the scaled sizes.
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(M("QuitButton")))), scaled(24));
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(M("AboutButton")))), scaled(24));
  const double aboutScale = AboutForm->Scale();
  EXPECT_EQ(PictureWidth(A("Logo")), static_cast<int>(std::lround(64 * aboutScale)));
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(A("OkButton")))),
            static_cast<int>(std::lround(24 * aboutScale)));
  // The program's name in its 22 px bold face, scaled.
  PangoAttrIterator* attributes =
      pango_attr_list_get_iterator(gtk_label_get_attributes(GTK_LABEL(A("Label2"))));
  const auto* size = reinterpret_cast<PangoAttrSize*>(
      pango_attr_iterator_get(attributes, PANGO_ATTR_ABSOLUTE_SIZE));
  ASSERT_NE(size, nullptr);
  EXPECT_NEAR(size->size / double(PANGO_SCALE), 22 * aboutScale, 1.0 / PANGO_SCALE);
  pango_attr_iterator_destroy(attributes);
  // The resistor's bands are drawn at run time to fill their scaled box exactly.
  GtkRequisition bandsBox{};
  gtk_widget_get_size_request(M("LedBandsImage"), &bandsBox.width, &bandsBox.height);
  EXPECT_NEAR(bandsBox.width, 83 * scale, 1.0);
  EXPECT_NEAR(bandsBox.height, 23 * scale, 1.0);
  GdkPixbuf* bands = gtk_image_get_pixbuf(GTK_IMAGE(M("LedBandsImage")));
  ASSERT_NE(bands, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(bands), bandsBox.width);
  EXPECT_EQ(gdk_pixbuf_get_height(bands), bandsBox.height);
}

}  // namespace
