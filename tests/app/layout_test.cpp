// SPDX-License-Identifier: MIT
// Both windows as the desktop the test runs on draws them: its resolution, font and language
// come from the run (a settings daemon beside the private Xvfb, LANG; the desktops are the table
// in tests/app/CMakeLists.txt), and so may the number of desktops, the one in front and a panel.
// Every text lies inside its control, every control inside what holds it, no two texts lie over
// each other nor a control over another's text, every tab opens its page under a real click, and
// the windows fit the work area, texts too wide for it cut with an ellipsis. Where the run
// changes the desktop's settings while the program runs, the windows follow and keep what they
// hold, and coming back to the first settings gives the geometry of the start.
#include <malloc.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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

// Last: Xlib's macros (None, Bool) clash with names in GoogleTest's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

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

// A control of the design: a widget with a design name that is not part of another control (a
// button's caption, a list's view of its item).
bool IsControl(GtkWidget* widget) {
  if (Name(widget).rfind("Gtk", 0) == 0) return false;
  for (GtkWidget* w = gtk_widget_get_parent(widget); w; w = gtk_widget_get_parent(w)) {
    if (GTK_IS_BUTTON(w) || GTK_IS_COMBO_BOX(w)) return false;
  }
  return true;
}

// A control that shows something itself, as opposed to a container laying others out.
bool IsLeafControl(GtkWidget* widget) {
  return IsControl(widget) && !GTK_IS_FRAME(widget) && !GTK_IS_NOTEBOOK(widget) &&
         !GTK_IS_BOX(widget) && !GTK_IS_TABLE(widget) && !GTK_IS_ALIGNMENT(widget) &&
         !GTK_IS_FIXED(widget);
}

// The control a label belongs to: the button it names, else the label itself (placed on its
// own, a tab caption or a group box's caption).
GtkWidget* ControlOf(GtkWidget* label) {
  for (GtkWidget* w = gtk_widget_get_parent(label); w; w = gtk_widget_get_parent(w)) {
    if (GTK_IS_BUTTON(w)) return w;
  }
  return label;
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
    GtkWidget* control;
  };
  std::vector<TText> texts;
  for (GtkWidget* widget : shown) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (IsControl(widget) && parent) {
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
      texts.push_back({what, text, control});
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
  // A control placed on its own (a picture, an entry, a list, a rule) lies over no text but
  // its own.
  for (GtkWidget* widget : shown) {
    if (!IsLeafControl(widget)) continue;
    for (const TText& text : texts) {
      if (text.control == widget || gtk_widget_is_ancestor(text.control, widget)) continue;
      EXPECT_FALSE(Allocation(widget).Overlaps(text.box))
          << Name(widget) << " " << Allocation(widget) << " lies over " << text.what << " "
          << text.box;
    }
  }
  // An editable list shows its text whole.
  for (GtkWidget* widget : shown) {
    GtkWidget* parent = gtk_widget_get_parent(widget);
    if (!GTK_IS_ENTRY(widget) || !parent || !GTK_IS_COMBO_BOX(parent)) continue;
    PangoRectangle text;
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &text);
    int x = 0;
    gtk_entry_get_layout_offsets(GTK_ENTRY(widget), &x, nullptr);
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    EXPECT_LE(x - a.x + text.width, a.width) << Name(parent) << " cuts its text";
  }
  // A spin button's arrows are drawn in proportion to its text (the toolkit sizes them from the
  // font's points, which at a higher resolution would leave them a fraction of the text).
  for (GtkWidget* widget : shown) {
    if (!GTK_IS_SPIN_BUTTON(widget)) continue;
    PangoRectangle text;
    pango_layout_get_pixel_extents(gtk_entry_get_layout(GTK_ENTRY(widget)), nullptr, &text);
    const int arrows = gdk_window_get_width(GTK_SPIN_BUTTON(widget)->panel);
    EXPECT_GE(arrows * 10, text.height * 6) << Name(widget) << " arrows " << arrows
                                            << " px wide for a text " << text.height << " px high";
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

// A root window property's 32-bit items, all of them.
std::vector<long> RootProperty(const char* name) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<long> items;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0,
                         1 << 16, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

// The monitor less the panels on the desktop in front, as the window manager publishes it.
TBox WorkArea(const GdkRectangle& monitor) {
  TBox area{monitor.x, monitor.y, monitor.width, monitor.height};
  const std::vector<long> current = RootProperty("_NET_CURRENT_DESKTOP");
  const std::vector<long> work = RootProperty("_NET_WORKAREA");
  const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current[0]);
  if (work.size() < 4 * (desktop + 1)) return area;
  const long* w = &work[4 * desktop];
  const int left = std::max(area.x, static_cast<int>(w[0]));
  const int top = std::max(area.y, static_cast<int>(w[1]));
  const int right = std::min(area.Right(), static_cast<int>(w[0] + w[2]));
  const int bottom = std::min(area.Bottom(), static_cast<int>(w[1] + w[3]));
  return {left, top, right - left, bottom - top};
}

GdkRectangle MonitorOf(GtkWindow* window) {
  GdkScreen* screen = gtk_window_get_screen(window);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(
      screen, gdk_screen_get_monitor_at_window(screen, gtk_widget_get_window(GTK_WIDGET(window))),
      &monitor);
  return monitor;
}

TBox Frame(GtkWindow* window) {
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

// The window's frame lies on the screen, inside the monitor's work area, centred on the monitor
// as far as the work area allows.
void CheckOnScreen(GtkWindow* window) {
  const GdkRectangle monitor = MonitorOf(window);
  const TBox work = WorkArea(monitor);
  const TBox frame = Frame(window);
  EXPECT_TRUE(work.Contains(frame))
      << Name(GTK_WIDGET(window)) << " frame " << frame << " on work area " << work;
  EXPECT_FALSE(gtk_window_get_resizable(window));
  // Centred: the frame's centre within a title bar's height of the monitor's, unless that would
  // take it past the work area's edge.
  const double centreX = std::clamp(monitor.x + monitor.width / 2.0, work.x + frame.width / 2.0,
                                    work.Right() - frame.width / 2.0);
  const double centreY = std::clamp(monitor.y + monitor.height / 2.0, work.y + frame.height / 2.0,
                                    work.Bottom() - frame.height / 2.0);
  EXPECT_NEAR(frame.x + frame.width / 2.0, centreX, 2.0) << Name(GTK_WIDGET(window));
  EXPECT_NEAR(frame.y + frame.height / 2.0, centreY, 40.0) << Name(GTK_WIDGET(window));
}

int PictureWidth(GtkWidget* image) {
  return gdk_pixbuf_get_width(gtk_image_get_pixbuf(GTK_IMAGE(image)));
}

int EnvironmentNumber(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : 0;
}

// Asks the window manager for a message on the root window, as a pager does.
void SendToRoot(const char* message, long value) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = DefaultRootWindow(display);
  event.xclient.message_type = XInternAtom(display, message, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = value;
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

// The desktop the run asks for beyond its resolution and font, made before the windows are:
// VELMORA_DESKTOPS desktops with VELMORA_CURRENT_DESKTOP (from 0) in front, and a panel of
// VELMORA_PANEL pixels along the top of the screen on every desktop, which the window manager
// keeps clear (_NET_WORKAREA).
void SetUpDesktops() {
  const int desktops = EnvironmentNumber("VELMORA_DESKTOPS");
  if (desktops > 0) {
    SendToRoot("_NET_NUMBER_OF_DESKTOPS", desktops);
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<long> number = RootProperty("_NET_NUMBER_OF_DESKTOPS");
      return !number.empty() && number[0] == desktops;
    }));
    const int current = EnvironmentNumber("VELMORA_CURRENT_DESKTOP");
    SendToRoot("_NET_CURRENT_DESKTOP", current);
    ASSERT_TRUE(WaitUntil([&] {
      const std::vector<long> shown = RootProperty("_NET_CURRENT_DESKTOP");
      return !shown.empty() && shown[0] == current;
    }));
  }
  const int panel = EnvironmentNumber("VELMORA_PANEL");
  if (panel <= 0) return;
  GdkScreen* screen = gdk_screen_get_default();
  const int width = gdk_screen_get_width(screen);
  GtkWidget* dock = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(dock, "TestPanel");
  gtk_window_set_type_hint(GTK_WINDOW(dock), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_set_decorated(GTK_WINDOW(dock), FALSE);
  gtk_window_stick(GTK_WINDOW(dock));
  gtk_window_move(GTK_WINDOW(dock), 0, 0);
  gtk_widget_set_size_request(dock, width, panel);
  gtk_widget_realize(dock);
  // Left, right, top, bottom; then where along each edge: the top one across the screen.
  const long strut[12] = {0, 0, panel, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  GdkWindow* window = gtk_widget_get_window(dock);
  gdk_property_change(window, gdk_atom_intern_static_string("_NET_WM_STRUT_PARTIAL"),
                      gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(strut), 12);
  gdk_property_change(window, gdk_atom_intern_static_string("_NET_WM_STRUT"),
                      gdk_atom_intern_static_string("CARDINAL"), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(strut), 4);
  gtk_widget_show(dock);
  GdkRectangle monitor;
  gdk_screen_get_monitor_geometry(screen, 0, &monitor);
  ASSERT_TRUE(WaitUntil([&] { return WorkArea(monitor).height == monitor.height - panel; }))
      << "the window manager did not keep the panel clear: work area " << WorkArea(monitor);
}

class Environment : public testing::Environment {
 public:
  void SetUp() override {
    SetUpDesktops();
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
  const TBox pages = Allocation(M("PageControl"));
  EXPECT_EQ(pages.x, scaled(16));
  EXPECT_EQ(pages.y, scaled(24));
  // Pictures at the scaled sizes.
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(M("QuitButton")))), scaled(24));
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(M("AboutButton")))), scaled(24));
  const double aboutScale = AboutForm->Scale();
  EXPECT_EQ(PictureWidth(A("Logo")), static_cast<int>(std::lround(64 * aboutScale)));
  EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(A("OkButton")))),
            static_cast<int>(std::lround(24 * aboutScale)));
  // The program's name in its 22 px bold face, scaled as the window's texts are drawn: with the
  // layout, or larger where the screen holds the text larger than the layout's scale.
  PangoAttrIterator* attributes =
      pango_attr_list_get_iterator(gtk_label_get_attributes(GTK_LABEL(A("Label2"))));
  const auto* size = reinterpret_cast<PangoAttrSize*>(
      pango_attr_iterator_get(attributes, PANGO_ATTR_ABSOLUTE_SIZE));
  ASSERT_NE(size, nullptr);
  EXPECT_GE(size->size / double(PANGO_SCALE), 22 * aboutScale - 1.0 / PANGO_SCALE);
  if (expected) {
    EXPECT_NEAR(size->size / double(PANGO_SCALE), 22 * aboutScale, 1.0 / PANGO_SCALE);
  }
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

// ---- Settings changed while the program runs ----

// A change the run makes: VELMORA_RUNTIME_CHANGES="192:Sans 10:2,96:Sans 10:1" publishes 192 dpi
// with a 10-point font, then 96 dpi, each time once the main window was scaled by the factor
// after the second colon (any other than before where none is given) and has settled.
struct TChange {
  int dpi = 96;
  std::string font;
  std::optional<double> scale;
};

std::vector<TChange> RuntimeChanges() {
  std::vector<TChange> changes;
  const char* value = std::getenv("VELMORA_RUNTIME_CHANGES");
  std::stringstream all(value ? value : "");
  std::string one;
  while (std::getline(all, one, ',')) {
    std::stringstream fields(one);
    TChange change;
    std::string dpi;
    std::string scale;
    std::getline(fields, dpi, ':');
    std::getline(fields, change.font, ':');
    std::getline(fields, scale, ':');
    change.dpi = std::atoi(dpi.c_str());
    if (!scale.empty()) change.scale = std::strtod(scale.c_str(), nullptr);
    changes.push_back(change);
  }
  return changes;
}

// Publishes the change through the run's settings daemon, as a desktop does when the user
// changes them.
void Publish(const TChange& change) {
  const char* file = std::getenv("VELMORA_XSETTINGS_FILE");
  const char* daemon = std::getenv("VELMORA_XSETTINGS_PID");
  ASSERT_TRUE(file && daemon) << "run under scripts/with-xvfb with VELMORA_XSETTINGS";
  // Written whole before it takes the file's name: the daemon never reads half a file, however
  // soon the next change comes.
  const std::string written = std::string(file) + ".new";
  std::ofstream(written) << "Xft/DPI " << change.dpi * 1024 << "\nGtk/FontName \"" << change.font
                         << "\"\n";
  ASSERT_EQ(std::rename(written.c_str(), file), 0);
  ASSERT_EQ(kill(static_cast<pid_t>(std::atol(daemon)), SIGHUP), 0);
}

// What laying out decides of a window: every control's size request and place in its window,
// every label's ellipsis, and the window's frame on the screen.
struct TGeometry {
  std::vector<std::string> controls;
  TBox frame;
};

void CollectGeometry(GtkWidget* widget, std::vector<std::string>& out) {
  std::ostringstream line;
  int width = 0;
  int height = 0;
  gtk_widget_get_size_request(widget, &width, &height);
  line << Name(widget) << " " << width << "x" << height;
  if (gtk_widget_get_mapped(widget)) line << " at " << Allocation(widget);
  if (GTK_IS_LABEL(widget)) line << " ellipsis " << gtk_label_get_ellipsize(GTK_LABEL(widget));
  out.push_back(line.str());
  if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer list) {
          CollectGeometry(child, *static_cast<std::vector<std::string>*>(list));
        },
        &out);
  }
}

TGeometry GeometryOf(GtkWindow* window) {
  TGeometry geometry;
  CollectGeometry(GTK_WIDGET(window), geometry.controls);
  geometry.frame = Frame(window);
  return geometry;
}

void ExpectSameGeometry(const TGeometry& now, const TGeometry& before, const char* what) {
  EXPECT_EQ(now.frame.x, before.frame.x) << what;
  EXPECT_EQ(now.frame.y, before.frame.y) << what;
  EXPECT_EQ(now.frame.width, before.frame.width) << what;
  EXPECT_EQ(now.frame.height, before.frame.height) << what;
  ASSERT_EQ(now.controls.size(), before.controls.size()) << what;
  for (std::size_t i = 0; i < now.controls.size(); ++i)
    EXPECT_EQ(now.controls[i], before.controls[i]) << what;
}

// The window has taken the size it asks for, on the X server too, and keeps it a moment.
bool Settled(GtkWindow* window) {
  const auto atRest = [window] {
    GtkRequisition asked{};
    gtk_widget_size_request(GTK_WIDGET(window), &asked);
    GtkAllocation given;
    gtk_widget_get_allocation(GTK_WIDGET(window), &given);
    gint width = 0;
    gint height = 0;
    gdk_drawable_get_size(gtk_widget_get_window(GTK_WIDGET(window)), &width, &height);
    return asked.width == given.width && asked.height == given.height && width == given.width &&
           height == given.height;
  };
  if (!WaitUntil(atRest, 5000)) return false;
  const TBox frame = Frame(window);
  Pump(300);
  return atRest() && Frame(window).x == frame.x && Frame(window).y == frame.y &&
         Frame(window).width == frame.width && Frame(window).height == frame.height;
}

// Opens the about window, runs script while it is up, and closes it.
bool WithAboutOpen(const std::function<void()>& script) {
  return WhileShown(
      [] {
        GtkWidget* about = GTK_WIDGET(AboutForm->Window());
        return gtk_widget_get_visible(about) ? about : nullptr;
      },
      [] { AboutForm->ShowModal(); },
      [&] {
        Pump(50);
        script();
        AboutForm->Close();
      });
}

// What the user left in the main window before the desktop changed.
struct TUserState {
  std::string length;  // typed on the Scale page
  int colour = -1;     // the LED colour chosen
  std::string supply;  // the LED supply's text, selected, with the focus
  int page = -1;
  std::string resistor;  // what the LED page shows for them
};

TUserState ReadUserState() {
  TUserState state;
  state.length = gtk_entry_get_text(GTK_ENTRY(M("RealEdit")));
  state.colour = gtk_combo_box_get_active(GTK_COMBO_BOX(M("LedColorComboBox")));
  state.supply = gtk_entry_get_text(GTK_ENTRY(M("LedVoltageComboBoxEntry")));
  state.page = gtk_notebook_get_current_page(GTK_NOTEBOOK(M("PageControl")));
  state.resistor = gtk_label_get_text(GTK_LABEL(M("LedResistorUnitLabel")));
  return state;
}

TEST(Layout, FollowsTheDesktopWhileItRuns) {
  const std::vector<TChange> changes = RuntimeChanges();
  if (changes.empty()) GTEST_SKIP() << "this run changes no setting (VELMORA_RUNTIME_CHANGES)";
  GtkWindow* main = MainForm->Window();
  ASSERT_TRUE(Settled(main));
  const TGeometry startMain = GeometryOf(main);
  TGeometry startAbout;
  ASSERT_TRUE(WithAboutOpen([&] { startAbout = GeometryOf(AboutForm->Window()); }));
  ASSERT_TRUE(WaitUntil([&] { return gtk_window_is_active(main); }));

  // A length typed on the Scale page, another LED colour, and the LED page in front with the
  // supply's text selected in its field, which has the focus.
  GtkWidget* length = M("RealEdit");
  Click(length);
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(length); }));
  ASSERT_TRUE(ClearFocusedEntry(length));
  Type("2.5");
  ASSERT_TRUE(
      WaitUntil([&] { return std::string(gtk_entry_get_text(GTK_ENTRY(length))) == "2.5"; }));
  GtkNotebook* pages = GTK_NOTEBOOK(M("PageControl"));
  Click(gtk_notebook_get_tab_label(pages, M("LedTabSheet")));
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(M("LedTabSheet")); }));
  GtkWidget* colours = M("LedColorComboBox");
  gtk_widget_grab_focus(colours);
  PressKey("Down");
  ASSERT_TRUE(WaitUntil([&] { return gtk_combo_box_get_active(GTK_COMBO_BOX(colours)) == 2; }));
  GtkWidget* supply = M("LedVoltageComboBoxEntry");
  Click(supply);
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(supply); }));
  PressKey("a", "Control_L");
  const auto selection = [&] {
    gint start = 0;
    gint end = 0;
    gtk_editable_get_selection_bounds(GTK_EDITABLE(supply), &start, &end);
    return std::make_pair(start, end);
  };
  ASSERT_TRUE(WaitUntil([&] { return selection() == std::make_pair(0, 2); }));
  const TUserState before = ReadUserState();

  for (const TChange& change : changes) {
    SCOPED_TRACE(std::to_string(change.dpi) + " dpi, " + change.font);
    const double scaleBefore = MainForm->Scale();
    Publish(change);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return change.scale ? MainForm->Scale() == *change.scale
                              : MainForm->Scale() != scaleBefore;
        },
        10000))
        << "scaled by " << MainForm->Scale();
    if (change.scale) {
      EXPECT_EQ(AboutForm->Scale(), *change.scale);
    }
    ASSERT_TRUE(Settled(main));
    // Nothing the user left is lost.
    const TUserState now = ReadUserState();
    EXPECT_EQ(now.length, before.length);
    EXPECT_EQ(now.colour, before.colour);
    EXPECT_EQ(now.supply, before.supply);
    EXPECT_EQ(now.page, before.page);
    EXPECT_EQ(now.resistor, before.resistor);
    EXPECT_EQ(gtk_window_get_focus(main), supply);
    EXPECT_EQ(selection(), std::make_pair(0, 2));
    // Laid out anew: the designed place of the notebook at the new scale, pictures at its size.
    EXPECT_EQ(Allocation(M("PageControl")).x,
              static_cast<int>(std::lround(16 * MainForm->Scale())));
    EXPECT_EQ(PictureWidth(gtk_button_get_image(GTK_BUTTON(M("QuitButton")))),
              static_cast<int>(std::lround(24 * MainForm->Scale())));
    GdkPixbuf* bands = gtk_image_get_pixbuf(GTK_IMAGE(M("LedBandsImage")));
    int bandsWidth = 0;
    gtk_widget_get_size_request(M("LedBandsImage"), &bandsWidth, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(bands), bandsWidth);
    CheckShownLayout(main);
    CheckCutTexts(main);
    CheckOnScreen(main);
    EXPECT_TRUE(WithAboutOpen([] {
      GtkWindow* about = AboutForm->Window();
      CheckShownLayout(about);
      CheckCutTexts(about);
      CheckOnScreen(about);
      EXPECT_EQ(PictureWidth(A("Logo")), static_cast<int>(std::lround(64 * AboutForm->Scale())));
    }));
    // The about window's showing gives the focus back to where it was.
    ASSERT_TRUE(WaitUntil([&] { return gtk_window_is_active(main); }));
  }
  // Back to the settings it started with, and to the first page: as it started.
  gtk_notebook_set_current_page(pages, 0);
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(M("EchelleTabSheet")); }));
  ASSERT_TRUE(Settled(main));
  ExpectSameGeometry(GeometryOf(main), startMain, "main window");
  EXPECT_TRUE(WithAboutOpen(
      [&] { ExpectSameGeometry(GeometryOf(AboutForm->Window()), startAbout, "about window"); }));
}

// The settings the run started with, as the toolkit has them now.
TChange StartSettings() {
  TChange start;
  start.dpi = static_cast<int>(std::lround(gdk_screen_get_resolution(gdk_screen_get_default())));
  gchar* font = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &font, nullptr);
  start.font = font;
  g_free(font);
  return start;
}

// The main window's copy menu while it is shown; nullptr otherwise.
GtkWidget* ShownCopyMenu() {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* menu = nullptr;
  for (GList* w = windows; w && !menu; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
        gtk_menu_get_attach_widget(GTK_MENU(child)) == GTK_WIDGET(MainForm->Window())) {
      menu = child;
    }
  }
  g_list_free(windows);
  return menu;
}

// The copy menu as shown lies on the screen, every item's text and shortcut inside it.
void CheckMenuOnScreen(GtkWidget* menu) {
  GtkWidget* shell = gtk_widget_get_toplevel(menu);
  ASSERT_TRUE(WaitUntil([&] {
    GtkRequisition asked{};
    gtk_widget_size_request(shell, &asked);
    GtkAllocation given;
    gtk_widget_get_allocation(shell, &given);
    return asked.width == given.width && asked.height == given.height;
  }));
  gint x = 0;
  gint y = 0;
  gdk_window_get_origin(gtk_widget_get_window(shell), &x, &y);
  GtkAllocation box;
  gtk_widget_get_allocation(shell, &box);
  GdkScreen* screen = gtk_widget_get_screen(shell);
  const TBox onScreen{x, y, box.width, box.height};
  const TBox whole{0, 0, gdk_screen_get_width(screen), gdk_screen_get_height(screen)};
  EXPECT_TRUE(whole.Contains(onScreen)) << "menu at " << onScreen << " on a screen of " << whole;
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* i = items; i; i = i->next) {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(i->data));
    if (!GTK_IS_ACCEL_LABEL(label)) continue;
    SCOPED_TRACE(gtk_label_get_text(GTK_LABEL(label)));
    GtkRequisition needs{};
    gtk_widget_size_request(label, &needs);
    GtkAllocation given;
    gtk_widget_get_allocation(label, &given);
    EXPECT_GE(given.width, needs.width);
  }
  g_list_free(items);
}

TEST(Layout, CopyMenuLiesOnTheScreen) {
  GtkNotebook* pages = GTK_NOTEBOOK(M("PageControl"));
  gtk_notebook_set_current_page(pages, 1);
  GtkWidget* result = M("HighUnitLabel");
  ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(result); }));
  ASSERT_TRUE(Settled(MainForm->Window()));
  Click(result, 3);
  GtkWidget* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = ShownCopyMenu()) != nullptr; }));
  CheckMenuOnScreen(menu);
  // Left open while the run's first change comes, it follows it and stays on the screen.
  const std::vector<TChange> changes = RuntimeChanges();
  if (!changes.empty()) {
    const TChange back = StartSettings();
    const double startScale = MainForm->Scale();
    Publish(changes.front());
    ASSERT_TRUE(WaitUntil([&] { return MainForm->Scale() != startScale; }, 10000));
    ASSERT_EQ(ShownCopyMenu(), menu);
    CheckMenuOnScreen(menu);
    Publish(back);
    ASSERT_TRUE(WaitUntil([&] { return MainForm->Scale() == startScale; }, 10000));
  }
  PressKey("Escape");
  ASSERT_TRUE(WaitUntil([] { return ShownCopyMenu() == nullptr; }));
  gtk_notebook_set_current_page(pages, 0);
}

// Publishes the run's first change and the start settings again, count times: each as soon as
// the main window has taken the one before, or, given a gap, that many milliseconds after the
// one before, whether taken or not. Either way the window manager may still be placing the
// window when the next one comes.
void QuickRoundTrips(int count, int gapMs = 0) {
  const TChange there = RuntimeChanges().front();
  const TChange back = StartSettings();
  const double startScale = MainForm->Scale();
  for (int i = 0; i < count; ++i) {
    for (const TChange* change : {&there, &back}) {
      Publish(*change);
      const double scale = change == &there ? *there.scale : startScale;
      if (gapMs > 0) {
        Pump(gapMs);
      } else {
        ASSERT_TRUE(WaitUntil([&] { return MainForm->Scale() == scale; }, 10000));
      }
    }
  }
  ASSERT_TRUE(WaitUntil([&] { return MainForm->Scale() == startScale; }, 10000));
}

// However fast the desktop changes and comes back, the window ends where and as it started.
TEST(Layout, QuickChangesLeaveTheWindowAsItWas) {
  const std::vector<TChange> changes = RuntimeChanges();
  if (changes.empty() || !changes.front().scale)
    GTEST_SKIP() << "this run changes to no known scale (VELMORA_RUNTIME_CHANGES)";
  GtkWindow* main = MainForm->Window();
  ASSERT_TRUE(Settled(main));
  const TGeometry start = GeometryOf(main);
  const struct {
    int trips;
    int gapMs;
  } kRuns[] = {{1, 5}, {20, 5}, {20, 0}, {10, 16}};
  for (const auto& run : kRuns) {
    SCOPED_TRACE(std::to_string(run.trips) + " round trips, " + std::to_string(run.gapMs) +
                 " ms apart");
    ASSERT_NO_FATAL_FAILURE(QuickRoundTrips(run.trips, run.gapMs));
    ASSERT_TRUE(Settled(main));
    ExpectSameGeometry(GeometryOf(main), start, "main window");
  }
}

// Allocated and in use, as the C library's allocator counts it, in KiB.
long HeapKiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Memory is bounded by the settings seen, not by how often they change: back and forth between
// the run's first change and its start, the heap stays where it was after the first round trips.
TEST(Layout, DesktopChangesTakeNoLastingMemory) {
  const std::vector<TChange> changes = RuntimeChanges();
  if (changes.empty() || !changes.front().scale)
    GTEST_SKIP() << "this run changes to no known scale (VELMORA_RUNTIME_CHANGES)";
  if (HeapKiB() == 0) GTEST_SKIP() << "heap not measured: another allocator";
  ASSERT_NO_FATAL_FAILURE(QuickRoundTrips(20));
  ASSERT_TRUE(Settled(MainForm->Window()));
  const long before = HeapKiB();
  constexpr int kChanges = 1500;
  ASSERT_NO_FATAL_FAILURE(QuickRoundTrips(kChanges / 2));
  ASSERT_TRUE(Settled(MainForm->Window()));
  const long after = HeapKiB();
  std::printf("heap %ld KiB before, %ld KiB after %d changes\n", before, after, kChanges);
  EXPECT_LE(after - before, 1024) << "the heap grew by " << after - before << " KiB over "
                                  << kChanges << " changes";
}

// ---- The windows at 96 dpi with a 10-point font ----

// Where every control lies at 96 dpi with a 10-point font and the French texts, in its window's
// client coordinates, as recorded from the fixed-position windows before the containers laid
// them out: check boxes squeezed below their natural heights to keep the rows tight, lists at
// the height their items need. Each control is read with its own page in front; the tabs and
// buttons with the first page in front.
constexpr int kAbout = -1;
struct TPlaced {
  const char* control;
  int page;  // the main window's page in front, or kAbout
  TBox box;
};
const TPlaced kDesignPlaces[] = {
    {"QuitButton", 0, {256, 416, 120, 40}},
    {"QuitButtonImage", 0, {277, 424, 24, 24}},
    {"AboutButton", 0, {16, 416, 136, 40}},
    {"AboutButtonImage", 0, {33, 424, 24, 24}},
    {"PageControl", 0, {16, 24, 360, 376}},
    {"ScaleLabel", 0, {38, 64, 186, 23}},
    {"ScaleComboBox", 0, {232, 63, 128, 29}},
    {"GroupBox", 0, {30, 96, 332, 97}},
    {"RealRadioButton", 0, {40, 124, 184, 23}},
    {"RealEdit", 0, {232, 124, 80, 26}},
    {"RealUnitLabel", 0, {320, 124, 24, 23}},
    {"ReduceRadioButton", 0, {40, 155, 184, 23}},
    {"ReduceEdit", 0, {232, 155, 80, 26}},
    {"ReduceUnitLabel", 0, {319, 155, 26, 23}},
    {"EchelleTabSheetCaption", 0, {21, 29, 49, 19}},
    {"CodeTabSheetCaption", 0, {78, 31, 80, 17}},
    {"LedTabSheetCaption", 0, {166, 31, 34, 17}},
    {"RegulatorTabSheetCaption", 0, {208, 31, 80, 17}},
    {"CodeLabel", 1, {32, 64, 208, 23}},
    {"CodeComboBox", 1, {248, 60, 114, 29}},
    {"HeightLabel", 1, {30, 96, 210, 23}},
    {"HighUnitLabel", 1, {248, 95, 112, 23}},
    {"LedColorLabel", 2, {30, 64, 178, 23}},
    {"LedColorComboBox", 2, {216, 60, 147, 29}},
    {"LedVoltageLabel", 2, {30, 95, 178, 23}},
    {"LedVoltageComboBox", 2, {216, 92, 120, 27}},
    {"LedVoltageComboBoxEntry", 2, {216, 92, 93, 27}},
    {"LedVoltageUnitLabel", 2, {345, 95, 18, 21}},
    {"LedLPCheckBox", 2, {30, 129, 333, 17}},
    {"LedPanel", 2, {32, 151, 330, 2}},
    {"LedResistorLabel", 2, {30, 160, 242, 23}},
    {"LedResistorUnitLabel", 2, {280, 160, 83, 23}},
    {"LedNormCheckBox", 2, {46, 184, 316, 17}},
    {"LedCurrentLabel", 2, {70, 200, 202, 23}},
    {"LedCurrentUnitLabel", 2, {280, 200, 82, 23}},
    {"LedPowerLabel", 2, {30, 231, 242, 23}},
    {"LedPowerUnitLabel", 2, {280, 231, 83, 23}},
    {"LedRatingLabel", 2, {30, 262, 242, 23}},
    {"LedRatingUnitLabel", 2, {280, 262, 83, 23}},
    {"LedBandsLabel", 2, {30, 293, 242, 23}},
    {"LedBandsImage", 2, {280, 293, 83, 23}},
    {"LedCountLabel", 2, {30, 335, 178, 23}},
    {"LedCountSpinEdit", 2, {216, 334, 56, 25}},
    {"RegulTypeLabel", 3, {30, 57, 202, 23}},
    {"RegulComboBox", 3, {240, 53, 123, 29}},
    {"RegulatorPanel", 3, {30, 86, 333, 2}},
    {"VoltageRegulGroupBox", 3, {30, 92, 333, 138}},
    {"VoltageRegulLabel", 3, {40, 116, 186, 23}},
    {"VoltageRegulEdit", 3, {232, 116, 88, 21}},
    {"VoltageRegulUnitLabel", 3, {329, 116, 26, 21}},
    {"VoltageRegulResistorLabel", 3, {40, 139, 212, 22}},
    {"VoltageRegulResistorUnitLabel", 3, {257, 139, 98, 22}},
    {"VoltageRegulNormCheckBox", 3, {56, 163, 299, 17}},
    {"VoltageRegulLabel2", 3, {80, 183, 172, 22}},
    {"VoltageRegulUnitLabel2", 3, {257, 183, 98, 22}},
    {"VoltageRegulInputLabel", 3, {40, 205, 212, 22}},
    {"VoltageRegulInputUnitLabel", 3, {257, 205, 98, 22}},
    {"CurrentRegulGroupBox", 3, {30, 235, 333, 161}},
    {"CurrentRegulLabel", 3, {40, 259, 186, 23}},
    {"CurrentRegulEdit", 3, {232, 259, 88, 21}},
    {"CurrentRegulUnitLabel", 3, {329, 259, 26, 21}},
    {"CurrentRegulResistorLabel", 3, {40, 282, 212, 22}},
    {"CurrentRegulResistorUnitLabel", 3, {257, 282, 98, 22}},
    {"CurrentRegulNormCheckBox", 3, {56, 306, 299, 17}},
    {"CurrentRegulLabel2", 3, {80, 326, 172, 22}},
    {"CurrentRegulUnitLabel2", 3, {257, 326, 98, 22}},
    {"CurrentRegulPowerLabel", 3, {40, 348, 212, 22}},
    {"CurrentRegulPowerUnitLabel", 3, {257, 348, 98, 22}},
    {"CurrentRegulRatingLabel", 3, {40, 371, 212, 22}},
    {"CurrentRegulRatingUnitLabel", 3, {257, 371, 98, 22}},
    {"GroupBox1", kAbout, {16, 8, 96, 104}},
    {"Logo", kAbout, {32, 32, 64, 64}},
    {"GroupBox1Caption", kAbout, {21, 8, 4, 16}},
    {"GroupBox2", kAbout, {128, 8, 256, 104}},
    {"Label2", kAbout, {144, 32, 224, 26}},
    {"Panel1", kAbout, {144, 63, 224, 2}},
    {"Label3", kAbout, {144, 71, 224, 18}},
    {"GroupBox2Caption", kAbout, {133, 8, 4, 16}},
    {"GroupBox3", kAbout, {16, 120, 368, 88}},
    {"DescriptionLabel", kAbout, {32, 144, 336, 18}},
    {"GroupBox3Caption", kAbout, {21, 120, 4, 16}},
    {"OkButton", kAbout, {304, 224, 80, 32}},
    {"OkButtonImage", kAbout, {318, 230, 24, 20}},
    {"UrlLabelBox", kAbout, {16, 232, 209, 17}},
    {"UrlLabel", kAbout, {16, 232, 209, 17}},
};

// The run draws the windows as designed: 96 dpi, "Sans 10", the French texts.
bool DrawnAsDesigned() {
  gchar* font = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-font-name", &font, nullptr);
  const bool designFont = font && std::string(font) == "Sans 10";
  g_free(font);
  const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
  return designFont && std::lround(dpi) == 96 &&
         std::string(gtk_button_get_label(GTK_BUTTON(M("QuitButton")))) == "Quitter" &&
         std::string(gtk_label_get_text(GTK_LABEL(A("DescriptionLabel")))) ==
             "Calculatrice pour le modélisme ferroviaire.";
}

// Every edge within 2 px of where the fixed-position windows put it.
void ExpectDesignPlace(GtkWidget* control, const TBox& designed) {
  const TBox box = Allocation(control);
  const bool near = std::abs(box.x - designed.x) <= 2 && std::abs(box.y - designed.y) <= 2 &&
                    std::abs(box.Right() - designed.Right()) <= 2 &&
                    std::abs(box.Bottom() - designed.Bottom()) <= 2;
  EXPECT_TRUE(near) << Name(control) << " at " << box << ", designed " << designed;
}

TEST(Layout, EveryControlLiesWhereTheDesignPutsIt) {
  if (!DrawnAsDesigned()) GTEST_SKIP() << "not 96 dpi with a 10-point font in French";
  const TBox client = Allocation(M("MainFormClient"));
  EXPECT_EQ(client.width, 393);
  EXPECT_EQ(client.height, 473);
  GtkNotebook* notebook = GTK_NOTEBOOK(M("PageControl"));
  for (int page = 0; page < gtk_notebook_get_n_pages(notebook); ++page) {
    gtk_notebook_set_current_page(notebook, page);
    ASSERT_TRUE(WaitUntil(
        [&] { return gtk_widget_get_mapped(gtk_notebook_get_nth_page(notebook, page)); }));
    // The page is laid out once the resize its switch queued has run.
    while (gtk_events_pending()) gtk_main_iteration();
    for (const TPlaced& placed : kDesignPlaces) {
      if (placed.page == page) ExpectDesignPlace(M(placed.control), placed.box);
    }
  }
  gtk_notebook_set_current_page(notebook, 0);
  ASSERT_TRUE(WithAboutOpen([] {
    for (const TPlaced& placed : kDesignPlaces) {
      if (placed.page == kAbout) ExpectDesignPlace(A(placed.control), placed.box);
    }
  }));
}

}  // namespace
