// SPDX-License-Identifier: MIT
// The real main window under a private X server, driven by real key and mouse events.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/result_tables.h"
#include "app/tabs/scale_tab.h"
#include "app/tabs/tab_list.h"
#include "base/glib_ptr.h"
#include "images/images.h"
#include "platform/error_report.h"
#include "tests/app/main_window_fixture.h"

namespace {

using namespace GuiDriver;
using namespace MainWindowFixture;

const auto* const kEnvironment = testing::AddGlobalTestEnvironment(new TEnvironment);

bool Sensitive(const char* id) {
  return gtk_widget_get_sensitive(W(id));
}
bool Active(const char* id) {
  return Ticked(id);
}

class MainWindow : public TMainWindowTest {
 protected:
  void ShowPage(const char* page) {
    GtkNotebook* notebook = GTK_NOTEBOOK(W("PageControl"));
    const int number = gtk_notebook_page_num(notebook, W(page));
    gtk_notebook_set_current_page(notebook, number);
    ASSERT_TRUE(WaitUntil(
        [&] {
          return gtk_notebook_get_current_page(notebook) == number &&
                 gtk_widget_get_mapped(W(page));
        },
        2000))
        << page << " is page " << number << ", shown " << gtk_notebook_get_current_page(notebook);
  }

  // Brings the entry's page to the front, clears the entry and types text into it with real
  // key presses.
  void TypeInto(const char* id, const std::string& text) {
    GtkWidget* entry = W(id);
    GtkWidget* page = entry;
    while (gtk_widget_get_parent(page) != W("PageControl")) page = gtk_widget_get_parent(page);
    ShowPage(gtk_widget_get_name(page));
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_get_mapped(entry); }, 2000))
        << id << " visible " << gtk_widget_get_visible(entry) << " parent mapped "
        << gtk_widget_get_mapped(gtk_widget_get_parent(entry)) << " page "
        << gtk_notebook_get_current_page(GTK_NOTEBOOK(W("PageControl")));
    Pump(20);
    Click(entry);
    ASSERT_TRUE(WaitUntil([&] { return gtk_widget_has_focus(entry); }, 2000)) << id;
    ASSERT_TRUE(ClearFocusedEntry(entry)) << id;
    Type(text);
  }

  void SelectScale(int index) {
    ShowPage("EchelleTabSheet");
    gtk_combo_box_set_active(GTK_COMBO_BOX(W("ScaleComboBox")), index);
    Pump(20);
  }

  void ChooseDirection(const char* radio) {
    ShowPage("EchelleTabSheet");
    Click(W(radio));
    ASSERT_TRUE(WaitUntil([&] { return Active(radio); }, 2000)) << radio;
  }

  // Waits until exactly one error report with this message has been shown and answered OK.
  void ExpectErrorReport(const std::string& message) {
    std::vector<std::string> reports;
    ASSERT_TRUE(WaitUntil(
        [&] {
          for (std::string& r : TakeErrorReports()) reports.push_back(std::move(r));
          return !reports.empty() && ErrorReportMessage().empty();
        },
        5000))
        << "no error report for " << message;
    Pump(100);
    for (std::string& r : TakeErrorReports()) reports.push_back(std::move(r));
    EXPECT_EQ(reports,
              std::vector<std::string>{message + ".\n\nPress OK to ignore and risk data "
                                                 "corruption.\nPress Cancel to kill the program."});
    EXPECT_EQ(Platform::PendingErrorReports(), 0u);
  }
};

TEST_F(MainWindow, HandlerTableMatchesTheDescription) {
  const struct {
    const char* className;
    const Platform::THandlerBinding* table;
    std::size_t count;
  } kForms[] = {{"TMainForm", TMainForm::Handlers().data(), TMainForm::Handlers().size()},
                {"TAboutForm", TAboutForm::kHandlers, TAboutForm::kHandlerCount}};
  for (const auto& [className, table, count] : kForms) {
    SCOPED_TRACE(className);
    const std::vector<std::string> used =
        Platform::HandlerNamesInDescription(Platform::FormDescription(className));
    std::vector<std::string> listed;
    for (std::size_t i = 0; i < count; ++i) listed.emplace_back(table[i].name);
    for (const std::string& name : used) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
          << name << " is used in the description but has no table entry";
    }
    for (const std::string& name : listed) {
      EXPECT_NE(std::find(used.begin(), used.end(), name), used.end())
          << name << " is in the table but no signal uses it";
      // The table is assembled from the window's rows and each tab's: a name given twice would
      // bind every signal to one of them only.
      EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1)
          << name << " is in the table twice";
    }
  }
}

// The notebook page that holds a control.
GtkWidget* PageOf(GtkWidget* control) {
  GtkWidget* page = control;
  while (page && gtk_widget_get_parent(page) != W("PageControl")) {
    page = gtk_widget_get_parent(page);
  }
  return page;
}

// The group box a control sits in, if any.
GtkWidget* GroupOf(GtkWidget* control) {
  for (GtkWidget* w = gtk_widget_get_parent(control); w; w = gtk_widget_get_parent(w)) {
    if (GTK_IS_FRAME(w)) return w;
  }
  return nullptr;
}

// Where down its page a control lies, as the rows it sits in from the page down: each row's
// place among the rows of its column (a page, a group box), which the toolkit lays out top down.
std::vector<int> DesignedTop(GtkWidget* control) {
  std::vector<int> rows;
  for (GtkWidget* w = control; w && gtk_widget_get_parent(w) != W("PageControl");
       w = gtk_widget_get_parent(w)) {
    GtkWidget* parent = gtk_widget_get_parent(w);
    if (!GTK_IS_VBOX(parent)) continue;
    GList* children = gtk_container_get_children(GTK_CONTAINER(parent));
    rows.insert(rows.begin(), g_list_index(children, w));
    g_list_free(children);
  }
  return rows;
}

// A caption's text: a label's, or a radio button's.
std::string WidgetText(const char* id) {
  GtkWidget* widget = W(id);
  return GTK_IS_LABEL(widget) ? LabelText(id) : gtk_button_get_label(GTK_BUTTON(widget));
}

// Containers that only lay out what they hold.
bool OnlyLaysOut(GtkWidget* widget) {
  return GTK_IS_FIXED(widget) || GTK_IS_TABLE(widget) || GTK_IS_BOX(widget) ||
         GTK_IS_ALIGNMENT(widget);
}

void CollectInNoRow(GtkWidget* container, const std::set<std::string>& accounted,
                    std::vector<std::string>& missing) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(container));
  for (GList* c = children; c; c = c->next) {
    GtkWidget* child = GTK_WIDGET(c->data);
    // Parts a control makes itself (a check box's label) have no design name.
    const gchar* name = gtk_buildable_get_name(GTK_BUILDABLE(child));
    if (name && !OnlyLaysOut(child) && accounted.count(name) == 0) missing.push_back(name);
    if (GTK_IS_CONTAINER(child)) CollectInNoRow(child, accounted, missing);
  }
  g_list_free(children);
}

// The controls of a page that show something (a text, an input, a picture) and that its tab's
// table names nowhere: in no input or result row (as control, caption, unit or group box), nor
// as decoration. Such a label would be a result never written nor spoken, such an input one
// that announces nothing.
std::vector<std::string> ControlsInNoRow(GtkWidget* page, const Results::TTabPlaces& tab) {
  std::set<std::string> accounted(tab.decoration.begin(), tab.decoration.end());
  for (const auto* rows : {&tab.inputs, &tab.results}) {
    for (const Results::TPlace& place : *rows) {
      for (const char* part : {place.control, place.caption, place.unit, place.group}) {
        if (part) accounted.insert(part);
      }
    }
  }
  std::vector<std::string> missing;
  CollectInNoRow(page, accounted, missing);
  return missing;
}

// A page of each kind of control, against tables that leave out one part or another.
TEST(TabTable, EveryControlOfAPageThatShowsSomethingIsInARowOrDecoration) {
  constexpr char kPage[] = R"(<interface>
  <object class="GtkWindow" id="Window"><child><object class="GtkFixed" id="Page">
    <child><object class="GtkLabel" id="CaptionLabel"/></child>
    <child><object class="GtkEntry" id="InputEdit"/></child>
    <child><object class="GtkLabel" id="ResultLabel"/></child>
    <child><object class="GtkLabel" id="NoteLabel"/></child>
    <child><object class="GtkEventBox" id="RulePanel"/></child>
    <child><object class="GtkFrame" id="GroupBox"><child>
      <object class="GtkTable" id="GroupBoxClient"><child>
        <object class="GtkCheckButton" id="GroupCheckBox"><property name="label">E24</property>
        </object>
      </child></object>
    </child></object></child>
  </object></child></object>
</interface>)";
  const Base::TObjectRef<GtkBuilder> builder(gtk_builder_new());
  ASSERT_TRUE(gtk_builder_add_from_string(builder.get(), kPage, -1, nullptr));
  GtkWidget* page = GTK_WIDGET(gtk_builder_get_object(builder.get(), "Page"));

  constexpr Results::TPlace kEdit = {"InputEdit", "CaptionLabel", nullptr, nullptr};
  constexpr Results::TPlace kBox = {"GroupCheckBox", nullptr, nullptr, "GroupBox"};
  constexpr Results::TPlace kResult = {"ResultLabel", nullptr, nullptr, nullptr};
  constexpr const char* kBoth[] = {"NoteLabel", "RulePanel"};
  constexpr const char* kRule[] = {"RulePanel"};
  const struct {
    const char* what;
    Results::TTabPlaces tab;
    std::vector<std::string> missing;
  } kCases[] = {
      {"all named", {"Page", {kEdit, kBox}, {kResult}, Results::ListOf(kBoth)}, {}},
      {"a note in no row",
       {"Page", {kEdit, kBox}, {kResult}, Results::ListOf(kRule)},
       {"NoteLabel"}},
      {"no decoration", {"Page", {kEdit, kBox}, {kResult}, {}}, {"NoteLabel", "RulePanel"}},
      {"a result left out", {"Page", {kEdit, kBox}, {}, Results::ListOf(kBoth)}, {"ResultLabel"}},
      {"an input and its caption left out",
       {"Page", {kBox}, {kResult}, Results::ListOf(kBoth)},
       {"CaptionLabel", "InputEdit"}},
      {"a group box's input left out, and so the group",
       {"Page", {kEdit}, {kResult}, Results::ListOf(kBoth)},
       {"GroupBox", "GroupCheckBox"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ControlsInNoRow(page, c.tab), c.missing);
  }
  gtk_widget_destroy(GTK_WIDGET(gtk_builder_get_object(builder.get(), "Window")));
}

void ExpectTableMatchesPage(const Tabs::TTabUnit& unit) {
  const Results::TTabPlaces tab = unit.Places();
  SCOPED_TRACE(tab.page);
  GtkWidget* page = W(tab.page);
  auto expectPlace = [&](const Results::TPlace& place) {
    SCOPED_TRACE(place.control);
    GtkWidget* control = W(place.control);
    EXPECT_EQ(PageOf(control), page);
    GtkWidget* group = GroupOf(control);
    EXPECT_STREQ(group ? gtk_widget_get_name(group) : nullptr, place.group);
    for (const char* part : {place.caption, place.unit}) {
      if (!part) continue;
      EXPECT_EQ(GroupOf(W(part)), group) << part;
      EXPECT_EQ(PageOf(W(part)), page) << part;
    }
  };
  for (const Results::TPlace& input : tab.inputs) expectPlace(input);
  std::set<std::string> results;
  std::vector<int> above;
  for (const Results::TPlace& result : tab.results) {
    expectPlace(result);
    EXPECT_TRUE(results.insert(result.control).second) << result.control << " twice";
    // Read from the top of the page down, as the eye reads it.
    const std::vector<int> top = DesignedTop(W(result.control));
    EXPECT_TRUE(top > above) << result.control << " is read before a result above it";
    above = top;
  }
  for (const char* decoration : tab.decoration)
    EXPECT_EQ(PageOf(W(decoration)), page) << decoration;
  EXPECT_EQ(ControlsInNoRow(page, tab), std::vector<std::string>{});
  // The results as shown, in reading order: caption, text and unit, as a copy would take them.
  const std::vector<TShownResult> shown = unit.Shown();
  const bool severalGroups =
      std::any_of(tab.results.begin(), tab.results.end(), [&](const Results::TPlace& place) {
        return (place.group ? place.group : std::string()) !=
               (tab.results[0].group ? tab.results[0].group : std::string());
      });
  ASSERT_EQ(shown.size(), tab.results.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Results::TPlace& place = tab.results[i];
    SCOPED_TRACE(place.control);
    GtkWidget* control = W(place.control);
    EXPECT_EQ(shown[i].text,
              GTK_IS_ENTRY(control) ? EntryText(place.control) : LabelText(place.control));
    // The caption shown, or the name of a result with none; after its group's title where the
    // tab has several groups, whose captions repeat.
    const std::string caption = place.caption ? WidgetText(place.caption)
                                : place.name  ? place.name
                                              : "";
    std::string group;
    if (place.group && severalGroups) {
      group = g_strstrip(
          Base::TGlibString(g_strdup(gtk_frame_get_label(GTK_FRAME(W(place.group))))).get());
      group += " : ";
    }
    EXPECT_EQ(shown[i].caption, group + caption);
    EXPECT_EQ(shown[i].unit, place.unit ? LabelText(place.unit) : "");
  }
}

// Each tab's results are described once, in its table: every result control with its caption,
// unit and group box as the window has them, in reading order, and no control of the page that
// shows something left out of the table; the window lists them as it shows them.
TEST_F(MainWindow, EveryResultIsDescribedInItsTabsTable) {
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : MainForm->Tabs()) ExpectTableMatchesPage(*tab);
}

// Which handler names the description binds on which control.
std::vector<std::pair<std::string, std::string>> SignalsInDescription(const std::string& xml) {
  struct TReading {
    std::vector<std::string> objects;  // the ids of the objects open around the parser
    std::vector<std::pair<std::string, std::string>> signals;  // control id, handler name
  } reading;
  GMarkupParser parser{};
  parser.start_element = [](GMarkupParseContext*, const gchar* element, const gchar** names,
                            const gchar** values, gpointer data, GError**) {
    auto* r = static_cast<TReading*>(data);
    auto attribute = [&](const char* wanted) -> std::string {
      for (int i = 0; names[i]; ++i) {
        if (std::strcmp(names[i], wanted) == 0) return values[i];
      }
      return "";
    };
    if (std::strcmp(element, "object") == 0) r->objects.push_back(attribute("id"));
    if (std::strcmp(element, "signal") == 0 && !r->objects.empty()) {
      r->signals.emplace_back(r->objects.back(), attribute("handler"));
    }
  };
  parser.end_element = [](GMarkupParseContext*, const gchar* element, gpointer data, GError**) {
    if (std::strcmp(element, "object") == 0) static_cast<TReading*>(data)->objects.pop_back();
  };
  GMarkupParseContext* context = g_markup_parse_context_new(&parser, {}, &reading, nullptr);
  EXPECT_TRUE(g_markup_parse_context_parse(context, xml.data(), xml.size(), nullptr));
  g_markup_parse_context_free(context);
  return reading.signals;
}

// A tab is one whole unit, reached through the list: the list holds one tab per page of the
// window, in the order of the pages; each has inputs and results, and handlers bound on
// controls of its own page only.
TEST_F(MainWindow, EveryPageIsOneWholeTabOfTheList) {
  GtkNotebook* pages = GTK_NOTEBOOK(W("PageControl"));
  std::vector<std::string> pageNames;
  for (int i = 0; i < gtk_notebook_get_n_pages(pages); ++i) {
    pageNames.emplace_back(gtk_widget_get_name(gtk_notebook_get_nth_page(pages, i)));
  }
  std::vector<std::string> tabPages;
  for (const std::unique_ptr<Tabs::TTabUnit>& tab : MainForm->Tabs()) {
    tabPages.emplace_back(tab->Page());
  }
  EXPECT_EQ(tabPages, pageNames);
  ASSERT_EQ(MainForm->Tabs().size(), Tabs::kTabs.size());

  const auto signals = SignalsInDescription(Platform::FormDescription("TMainForm"));
  for (std::size_t t = 0; t < Tabs::kTabs.size(); ++t) {
    const Tabs::TTabUnit& tab = *MainForm->Tabs()[t];
    SCOPED_TRACE(tab.Page());
    const Results::TTabPlaces places = tab.Places();
    EXPECT_FALSE(places.inputs.empty());
    EXPECT_FALSE(places.results.empty());
    const Results::TList<Platform::THandlerBinding> handlers = Tabs::kTabs[t].handlers();
    EXPECT_GT(handlers.size(), 0u);
    for (const Platform::THandlerBinding& handler : handlers) {
      SCOPED_TRACE(handler.name);
      int bound = 0;
      for (const auto& [control, name] : signals) {
        if (name != handler.name) continue;
        ++bound;
        EXPECT_EQ(PageOf(W(control.c_str())), W(tab.Page())) << control;
      }
      EXPECT_GT(bound, 0);
    }
  }
}

TEST_F(MainWindow, EveryControlCarriesItsDesignName) {
  for (const char* id : {"MainForm",
                         "QuitButton",
                         "AboutButton",
                         "PageControl",
                         "EchelleTabSheet",
                         "ScaleLabel",
                         "ScaleComboBox",
                         "GroupBox",
                         "RealRadioButton",
                         "RealEdit",
                         "ReduceEdit",
                         "ReduceRadioButton",
                         "CodeComboBox",
                         "HighUnitLabel",
                         "LedColorComboBox",
                         "LedVoltageComboBox",
                         "LedLPCheckBox",
                         "LedNormCheckBox",
                         "LedPanel",
                         "LedResistorUnitLabel",
                         "LedCurrentUnitLabel",
                         "LedPowerLabel",
                         "LedPowerUnitLabel",
                         "LedRatingLabel",
                         "LedRatingUnitLabel",
                         "LedBandsLabel",
                         "LedBandsImage",
                         "RegulComboBox",
                         "RegulatorPanel",
                         "VoltageRegulGroupBox",
                         "VoltageRegulEdit",
                         "VoltageRegulUnitLabel2",
                         "CurrentRegulGroupBox",
                         "CurrentRegulEdit",
                         "CurrentRegulResistorUnitLabel"}) {
    SCOPED_TRACE(id);
    GtkWidget* widget = W(id);
    EXPECT_STREQ(gtk_widget_get_name(widget), id);
    EXPECT_STREQ(atk_object_get_accessible_id(gtk_widget_get_accessible(widget)), id);
  }
}

TEST_F(MainWindow, WindowIsFixedSizeCentredAndTitled) {
  GtkWindow* window = MainForm->Window();
  EXPECT_STREQ(gtk_window_get_title(window), "Velmora.qz");
  EXPECT_FALSE(gtk_window_get_resizable(window));
  GtkAllocation client;
  gtk_widget_get_allocation(W("MainFormClient"), &client);
  EXPECT_EQ(client.width, 393);
  EXPECT_EQ(client.height, 473);
  // Centred on the 1280 x 1024 screen: the client area's centre within a few pixels of it.
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(window)), &x, &y);
  EXPECT_NEAR(x + 393 / 2, 1280 / 2, 8);
  EXPECT_NEAR(y + 473 / 2, 1024 / 2, 40);
}

// The frame and the two image buttons come from helpers the about window shares.
TEST_F(MainWindow, FrameAndImageButtonsAreAsDesigned) {
  // Motif hints: flags (functions, decorations), functions move, minimise and close,
  // decorations border, title, window menu and minimise: no maximise, no resizing.
  GdkWindow* frame = gtk_widget_get_window(GTK_WIDGET(MainForm->Window()));
  const GdkAtom hints = gdk_atom_intern("_MOTIF_WM_HINTS", FALSE);
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  // Lengths count 4 bytes an item, though 32-bit items arrive as longs.
  ASSERT_TRUE(
      gdk_property_get(frame, hints, hints, 0, 5 * 4, FALSE, &type, &format, &length, &data));
  ASSERT_EQ(format, 32);
  ASSERT_GE(length / 4, 3);
  const auto* motif = reinterpret_cast<const gulong*>(data);
  EXPECT_EQ(motif[1], 0x04u | 0x08u | 0x20u);
  EXPECT_EQ(motif[2], 0x02u | 0x08u | 0x10u | 0x20u);
  g_free(data);

  const struct {
    const char* button;
    const Images::TImage& picture;
  } buttons[] = {{"QuitButton", Images::kQuitButtonImage},
                 {"AboutButton", Images::kAboutButtonImage}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.button);
    GtkWidget* image = gtk_button_get_image(GTK_BUTTON(W(b.button)));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_pixels(gtk_image_get_pixbuf(GTK_IMAGE(image))), b.picture.rgba);
    // The picture 8 px from the caption.
    gint spacing = 0;
    gtk_widget_style_get(W(b.button), "image-spacing", &spacing, nullptr);
    EXPECT_EQ(spacing, 8);
  }
}

TEST_F(MainWindow, ControlsSitAtTheirPositions) {
  const struct {
    const char* id;
    int x, y, width, height;
  } kGeometry[] = {
      {"QuitButton", 256, 416, 120, 40},
      {"AboutButton", 16, 416, 136, 40},
      {"PageControl", 16, 24, 360, 376},
      {"ScaleLabel", 20, 11, 186, 23},
      {"ScaleComboBox", 214, 11, 128, 26},
      {"GroupBox", 12, 43, 332, 97},
      {"RealEdit", 200, 11, 80, 26},
      {"ReduceEdit", 200, 42, 80, 26},
      {"CodeComboBox", 230, 11, 114, 21},
      {"HighUnitLabel", 230, 42, 112, 23},
      {"LedVoltageComboBox", 198, 42, 120, 21},
      {"LedPanel", 14, 98, 330, 2},
      {"LedCurrentUnitLabel", 262, 147, 82, 23},
      {"LedPowerLabel", 12, 178, 242, 23},
      {"LedPowerUnitLabel", 262, 178, 83, 23},
      {"LedRatingLabel", 12, 209, 242, 23},
      {"LedRatingUnitLabel", 262, 209, 83, 23},
      {"LedBandsLabel", 12, 240, 242, 23},
      {"LedBandsImage", 262, 240, 83, 23},
      // The regulator page's rows closer together than first drawn, for the input voltage,
      // power and rating rows of its two groups.
      {"VoltageRegulGroupBox", 12, 39, 333, 138},
      {"CurrentRegulGroupBox", 12, 182, 333, 161},
      {"CurrentRegulEdit", 200, 7, 88, 21},
  };
  // Places are in the client area of what holds the control: the window, a page, a group box.
  const auto holderOf = [](GtkWidget* control) {
    GtkWidget* holder = gtk_widget_get_parent(control);
    while (holder && gtk_widget_get_parent(holder) != W("PageControl") &&
           !GTK_IS_FRAME(gtk_widget_get_parent(holder)) && holder != W("MainFormClient"))
      holder = gtk_widget_get_parent(holder);
    return holder;
  };
  GtkNotebook* pages = GTK_NOTEBOOK(W("PageControl"));
  for (const auto& g : kGeometry) {
    SCOPED_TRACE(g.id);
    GtkWidget* widget = W(g.id);
    GtkWidget* page = PageOf(widget);
    if (page) {
      gtk_notebook_set_current_page(pages, gtk_notebook_page_num(pages, page));
      ASSERT_TRUE(GuiDriver::WaitUntil([&] { return gtk_widget_get_mapped(widget); }));
      while (gtk_events_pending()) gtk_main_iteration();
    }
    int x = 0;
    int y = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(widget, holderOf(widget), 0, 0, &x, &y));
    GtkAllocation box;
    gtk_widget_get_allocation(widget, &box);
    EXPECT_EQ(x, g.x);
    EXPECT_EQ(box.width, g.width);
    if (GTK_IS_COMBO_BOX(widget)) {
      // A list too low for its item text grows to its natural height around the same centre.
      EXPECT_GE(box.height, g.height);
      EXPECT_NEAR(y + box.height / 2.0, g.y + g.height / 2.0, 1.0);
    } else {
      EXPECT_EQ(y, g.y);
      EXPECT_EQ(box.height, g.height);
    }
  }
  gtk_notebook_set_current_page(pages, 0);
}

TEST_F(MainWindow, NoTextIsClipped) {
  // Every label is at least as large as its text needs, and every list as high as its item
  // text (its width follows the design: the longest scale name is wider than its list).
  for (const char* id :
       {"ReduceUnitLabel", "RealUnitLabel", "ScaleLabel", "HighUnitLabel", "CodeComboBox",
        "LedColorComboBox", "RegulComboBox", "ScaleComboBox", "LedResistorUnitLabel",
        "LedPowerLabel", "LedPowerUnitLabel", "LedRatingLabel", "LedRatingUnitLabel",
        "LedBandsLabel", "VoltageRegulResistorUnitLabel"}) {
    SCOPED_TRACE(id);
    GtkWidget* widget = W(id);
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    int width = 0;
    int height = 0;
    gtk_widget_get_size_request(widget, &width, &height);
    gtk_widget_set_size_request(widget, -1, -1);
    GtkRequisition natural{};
    gtk_widget_size_request(widget, &natural);
    gtk_widget_set_size_request(widget, width, height);
    if (!GTK_IS_COMBO_BOX(widget)) {
      EXPECT_GE(allocation.width, natural.width);
    }
    EXPECT_GE(allocation.height, natural.height);
  }
}

TEST_F(MainWindow, StartsWithEveryResultWritten) {
  // First test to look at the state: nothing has been typed yet.
  EXPECT_EQ(gtk_notebook_get_current_page(GTK_NOTEBOOK(W("PageControl"))), 0);
  EXPECT_TRUE(Active("RealRadioButton"));
  EXPECT_TRUE(Sensitive("RealEdit"));
  EXPECT_FALSE(Sensitive("ReduceEdit"));
  EXPECT_FALSE(MainForm->Tab<Tabs::TScaleTab>().IsReduceMode());
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(W("ScaleComboBox"))), 10);
  EXPECT_EQ(EntryText("RealEdit"), "");
  EXPECT_EQ(EntryText("ReduceEdit"), "0.0");
  EXPECT_EQ(LabelText("HighUnitLabel"), "2.54 mm");
  EXPECT_EQ(LabelText("LedResistorUnitLabel"), "560.0 Ω");
  EXPECT_EQ(LabelText("LedCurrentUnitLabel"), "18.4 mA");
  EXPECT_EQ(LabelText("LedPowerUnitLabel"), "189.4 mW");
  EXPECT_EQ(LabelText("LedRatingUnitLabel"), "½ W");
  EXPECT_EQ(LabelText("LedBandsLabel"), "vert, bleu, marron, or");
  EXPECT_EQ(LabelText("LedPowerLabel"), "Puissance dissipée");
  EXPECT_EQ(LabelText("LedRatingLabel"), "Puissance nominale conseillée");
  // The bands are drawn at the size of their box.
  GdkPixbuf* bands = gtk_image_get_pixbuf(GTK_IMAGE(W("LedBandsImage")));
  ASSERT_NE(bands, nullptr);
  EXPECT_EQ(gdk_pixbuf_get_width(bands), 83);
  EXPECT_EQ(gdk_pixbuf_get_height(bands), 23);
  EXPECT_EQ(LabelText("VoltageRegulResistorUnitLabel"), "---");
  EXPECT_EQ(LabelText("VoltageRegulUnitLabel2"), "");
  EXPECT_EQ(LabelText("CurrentRegulResistorUnitLabel"), "---");
  EXPECT_EQ(LabelText("CurrentRegulUnitLabel2"), "");
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(W("GroupBox"))), "Résultats");
  EXPECT_STREQ(gtk_frame_get_label(GTK_FRAME(W("VoltageRegulGroupBox"))),
               " Régulation de tension  ");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(W("QuitButton"))), "Quitter");
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(W("AboutButton"))), "À propos...");
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(W("LedColorComboBox"))), 1);
  EXPECT_EQ(EntryText("LedVoltageComboBoxEntry"), "12");
}

// Ctrl+Shift+C, from a control of the tab in front, copies that tab's results, one line each:
// caption, tab, the text as shown (with the unit beside it, if any), a result that shows
// nothing left out. Another X client reads them back.
TEST_F(MainWindow, CopiesTheResultsOfTheTabInFront) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "8.7");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("CodeComboBox")), 2);
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("LedColorComboBox")), 1);
  gtk_entry_set_text(GTK_ENTRY(W("LedVoltageComboBoxEntry")), "12");
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(W("LedCountSpinEdit")), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("RegulComboBox")), 0);
  gtk_entry_set_text(GTK_ENTRY(W("VoltageRegulEdit")), "");
  gtk_entry_set_text(GTK_ENTRY(W("CurrentRegulEdit")), "");
  ASSERT_FALSE(Ticked("LedLPCheckBox"));
  ASSERT_TRUE(Ticked("LedNormCheckBox"));
  const struct {
    const char* page;
    const char* focus;
    const char* volts;  // typed into the regulator's entries first, unless null
    const char* milliamps;
    std::string copied;
  } kCases[] = {
      {"EchelleTabSheet", "RealEdit", nullptr, nullptr, "Réel\t8.7 m\nRéduit\t100.0 mm\n"},
      {"CodeTabSheet", "CodeComboBox", nullptr, nullptr, "Hauteur de rail\t2.54 mm\n"},
      {"LedTabSheet", "LedCountSpinEdit", nullptr, nullptr,
       "Résistance conseillée\t560.0 Ω\nCourant\t18.4 mA\nPuissance dissipée\t189.4 mW\n"
       "Puissance nominale conseillée\t½ W\nCode couleur\tvert, bleu, marron, or\n"},
      // Empty entries: "---" where a result has a no-result text, nothing where it is blank.
      {"RegulatorTabSheet", "RegulComboBox", nullptr, nullptr,
       "Régulation de tension : Résistance conseillée\t---\n"
       "Régulation de tension : Tension d'entrée minimale\t---\n"
       "Régulation de courant : Résistance conseillée\t---\n"
       "Régulation de courant : Puissance dissipée\t---\n"
       "Régulation de courant : Puissance nominale conseillée\t---\n"},
      {"RegulatorTabSheet", "CurrentRegulEdit", "5", "10",
       "Régulation de tension : Résistance conseillée\t750.00 Ω\n"
       "Régulation de tension : Tension\t5.19 V\n"
       "Régulation de tension : Tension d'entrée minimale\t8.19 V\n"
       "Régulation de courant : Résistance conseillée\t130.0 Ω\n"
       "Régulation de courant : Courant\t9.7 mA\n"
       "Régulation de courant : Puissance dissipée\t12.0 mW\n"
       "Régulation de courant : Puissance nominale conseillée\t⅛ W\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.page) + " from " + c.focus);
    if (c.volts) {
      TypeInto("VoltageRegulEdit", c.volts);
      TypeInto("CurrentRegulEdit", c.milliamps);
    }
    ShowPage(c.page);
    Focus(W(c.focus));
    PressKey("c", "Control_L", "Shift_L");
    const std::optional<std::string> copied = ClipboardOfAnotherClient();
    EXPECT_EQ(copied, c.copied);
    // Each line stands alone in a parts list: no caption twice.
    std::set<std::string> captions;
    std::istringstream lines(copied.value_or(""));
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(captions.insert(line.substr(0, line.find('\t'))).second) << line;
    }
  }
  TypeInto("VoltageRegulEdit", "");
  TypeInto("CurrentRegulEdit", "");
}

// The menu shown while it is, attached to the widget (an entry's own menu); nullptr otherwise.
GtkWidget* ShownMenuOf(GtkWidget* widget) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* menu = nullptr;
  for (GList* w = windows; w && !menu; w = w->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w->data));
    if (child && GTK_IS_MENU(child) && gtk_widget_get_mapped(child) &&
        gtk_menu_get_attach_widget(GTK_MENU(child)) == widget) {
      menu = child;
    }
  }
  g_list_free(windows);
  return menu;
}

// The window's copy menu while it is shown; nullptr otherwise.
GtkWidget* ShownCopyMenu() {
  return ShownMenuOf(GTK_WIDGET(MainForm->Window()));
}

GtkWidget* MenuItem(GtkWidget* menu, const std::string& label) {
  GList* items = gtk_container_get_children(GTK_CONTAINER(menu));
  GtkWidget* found = nullptr;
  for (GList* i = items; i && !found; i = i->next) {
    GtkWidget* text = gtk_bin_get_child(GTK_BIN(i->data));
    if (GTK_IS_LABEL(text) && label == gtk_label_get_text(GTK_LABEL(text))) {
      found = GTK_WIDGET(i->data);
    }
  }
  g_list_free(items);
  return found;
}

// A right-click on a result offers it alone ("Copier", its text as shown) and the whole tab
// ("Copier les résultats"), with real clicks.
TEST_F(MainWindow, RightClickOnAResultCopiesItOrTheTab) {
  ShowPage("LedTabSheet");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("LedColorComboBox")), 1);
  gtk_entry_set_text(GTK_ENTRY(W("LedVoltageComboBoxEntry")), "12");
  const struct {
    const char* result;
    const char* item;
    std::string copied;
  } kClicks[] = {
      {"LedPowerUnitLabel", "Copier", "189.4 mW"},
      {"LedBandsLabel", "Copier", "vert, bleu, marron, or"},
      {"LedCurrentUnitLabel", "Copier les résultats",
       "Résistance conseillée\t560.0 Ω\nCourant\t18.4 mA\nPuissance dissipée\t189.4 mW\n"
       "Puissance nominale conseillée\t½ W\nCode couleur\tvert, bleu, marron, or\n"},
  };
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.result);
    Click(W(c.result), 3);
    GtkWidget* menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = ShownCopyMenu()) != nullptr; }, 2000)) << "no menu";
    ASSERT_NE(MenuItem(menu, c.item), nullptr);
    Pump(50);
    Click(MenuItem(menu, c.item));
    ASSERT_TRUE(WaitUntil([] { return ShownCopyMenu() == nullptr; }, 2000));
    EXPECT_EQ(ClipboardOfAnotherClient(), c.copied);
  }
  // A caption is not a result.
  Click(W("LedPowerLabel"), 3);
  EXPECT_FALSE(WaitUntil([] { return ShownCopyMenu() != nullptr; }, 500));
}

// The scale's computed size sits in a disabled entry, which takes no click: a right-click on its
// row (its unit beside it) offers it, and the typed entry's own menu, as every entry's, offers
// the tab's results. Real clicks, read back by another client.
TEST_F(MainWindow, TheComputedSizeCanBeCopiedWithTheMouse) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "8.7");
  ASSERT_EQ(EntryText("ReduceEdit"), "100.0");
  const std::string both = "Réel\t8.7 m\nRéduit\t100.0 mm\n";
  // On the computed field's row.
  Click(W("ReduceUnitLabel"), 3);
  GtkWidget* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (menu = ShownCopyMenu()) != nullptr; }, 2000)) << "no menu";
  Pump(50);
  Click(MenuItem(menu, "Copier"));
  ASSERT_TRUE(WaitUntil([] { return ShownCopyMenu() == nullptr; }, 2000));
  EXPECT_EQ(ClipboardOfAnotherClient(), "100.0 mm");
  // Not on the typed field's row: it takes clicks, and its unit is no result.
  Click(W("RealUnitLabel"), 3);
  EXPECT_FALSE(WaitUntil([] { return ShownCopyMenu() != nullptr; }, 500));
  // The typed entry's own menu, and the LED supply's.
  for (const char* entry : {"RealEdit", "LedVoltageComboBoxEntry"}) {
    SCOPED_TRACE(entry);
    if (std::string(entry) == "LedVoltageComboBoxEntry") ShowPage("LedTabSheet");
    Click(W(entry), 3);
    ASSERT_TRUE(WaitUntil([&] { return (menu = ShownMenuOf(W(entry))) != nullptr; }, 2000))
        << "no menu";
    ASSERT_NE(MenuItem(menu, "Copier les résultats"), nullptr);
    Pump(50);
    Click(MenuItem(menu, "Copier les résultats"));
    ASSERT_TRUE(WaitUntil([&] { return ShownMenuOf(W(entry)) == nullptr; }, 2000));
    const std::optional<std::string> copied = ClipboardOfAnotherClient();
    if (std::string(entry) == "RealEdit") {
      EXPECT_EQ(copied, both);
    } else {
      EXPECT_EQ(copied.value_or("").rfind("Résistance conseillée\t", 0), 0u) << *copied;
    }
  }
  ShowPage("EchelleTabSheet");
}

TEST_F(MainWindow, ScaleItemsKeepTheirLeadingBlanks) {
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(W("ScaleComboBox")));
  const char* kItems[] = {"Aucune - (1/1)",   " F - (1/20.32)",   "II - (1/22.5)",
                          " G - (1/24)",      " I - (1/32)",      " O - (FR, UK)(1/43.5)",
                          " O - (G)(1/45)",   " O - (US)(1/48)",  " S - (1/64)",
                          "OO - (1/76.2)",    "HO - (1/87)",      "TT - (1/120)",
                          " N - (UK)(1/148)", " N - (JP)(1/150)", " N - (1/160)",
                          " Z - (1/220)",     " T - (1/440)"};
  GtkTreeIter row;
  gboolean more = gtk_tree_model_get_iter_first(model, &row);
  for (const char* item : kItems) {
    ASSERT_TRUE(more);
    gchar* text = nullptr;
    gtk_tree_model_get(model, &row, 0, &text, -1);
    EXPECT_STREQ(text, item);
    g_free(text);
    more = gtk_tree_model_iter_next(model, &row);
  }
  EXPECT_FALSE(more);
}

TEST_F(MainWindow, KeyFilterLetsOnlyDigitsAndTheSeparatorIn) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "1a ,-+5x");
  EXPECT_EQ(EntryText("RealEdit"), "1.5");
  EXPECT_EQ(EntryText("ReduceEdit"), "17.2");
  PressKey("BackSpace");
  EXPECT_EQ(EntryText("RealEdit"), "1.");
  PressKey("Left");
  PressKey("Left");
  PressKey("Delete");
  EXPECT_EQ(EntryText("RealEdit"), ".");
  ExpectErrorReport("\".\" is an invalid float");
  PressKey("End");
  Type("5");
  EXPECT_EQ(EntryText("RealEdit"), ".5");
  EXPECT_EQ(EntryText("ReduceEdit"), "5.7");
}

TEST_F(MainWindow, EveryNumericFieldFiltersKeys) {
  const struct {
    const char* page;
    const char* entry;
  } kFields[] = {{"EchelleTabSheet", "RealEdit"},
                 {"LedTabSheet", "LedVoltageComboBoxEntry"},
                 {"RegulatorTabSheet", "VoltageRegulEdit"},
                 {"RegulatorTabSheet", "CurrentRegulEdit"}};
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.entry);
    ShowPage(f.page);
    TypeInto(f.entry, "1q,-5 ");
    EXPECT_EQ(EntryText(f.entry), "1.5");
  }
  // Leave the tabs as they started.
  TypeInto("VoltageRegulEdit", "");
  TypeInto("CurrentRegulEdit", "");
  ShowPage("LedTabSheet");
  TypeInto("LedVoltageComboBoxEntry", "12");
  ShowPage("EchelleTabSheet");
  TypeInto("RealEdit", "");
}

TEST_F(MainWindow, ConvertsBothWays) {
  const struct {
    int scale;
    bool reduce;
    const char* typed;
    const char* shown;
  } kCases[] = {
      {10, false, "1", "11.5"}, {10, true, "100", "8.700"}, {14, false, "10", "62.5"},
      {9, false, "2", "26.2"},  {5, true, "20", "0.870"},   {0, false, "0.25", "250.0"},
      {2, true, "40", "0.900"}, {15, false, "1", "4.5"},    {10, false, "", "0.0"},
      {10, true, "", "0.000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.typed) + (c.reduce ? " model" : " real"));
    SelectScale(c.scale);
    ChooseDirection(c.reduce ? "ReduceRadioButton" : "RealRadioButton");
    const char* typed = c.reduce ? "ReduceEdit" : "RealEdit";
    TypeInto(typed, c.typed);
    EXPECT_EQ(EntryText(typed), c.typed);
    EXPECT_EQ(EntryText(c.reduce ? "RealEdit" : "ReduceEdit"), c.shown);
  }
  ChooseDirection("RealRadioButton");
}

TEST_F(MainWindow, PickingAnotherScaleConvertsAtOnce) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "1");
  ASSERT_EQ(EntryText("ReduceEdit"), "11.5");
  // A real pick: focus the list and step through it with the arrow keys.
  Focus(W("ScaleComboBox"));
  PressKey("Down");
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(W("ScaleComboBox"))), 11);
  EXPECT_EQ(EntryText("ReduceEdit"), "8.3");
  PressKey("Down");
  EXPECT_EQ(EntryText("ReduceEdit"), "6.8");
  PressKey("Down");
  EXPECT_EQ(EntryText("ReduceEdit"), "6.7");
  PressKey("Down");
  EXPECT_EQ(EntryText("ReduceEdit"), "6.3");
  SelectScale(10);
}

TEST_F(MainWindow, PastedTextIsReadByTheRule) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "");
  Paste("-2");
  EXPECT_EQ(EntryText("RealEdit"), "-2");
  EXPECT_EQ(EntryText("ReduceEdit"), "-23.0");
  TypeInto("RealEdit", "");
  Paste("-0.0001");
  EXPECT_EQ(EntryText("ReduceEdit"), "0.0");
  TypeInto("RealEdit", "");
  Paste("-");
  EXPECT_EQ(EntryText("ReduceEdit"), "0.0");
  // 40 digits: only the first 32 are read.
  const std::string kDigits = "1234567890123456789012345678901234567890";
  std::string shown[3];
  const std::size_t kLengths[] = {40, 32, 31};
  for (int i = 0; i < 3; ++i) {
    TypeInto("RealEdit", "");
    Paste(kDigits.substr(0, kLengths[i]));
    shown[i] = EntryText("ReduceEdit");
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_NE(shown[0], shown[2]);
}

TEST_F(MainWindow, BadTextIsReportedAndLeavesTheResultAlone) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "1.2");
  ASSERT_EQ(EntryText("ReduceEdit"), "13.8");
  Type(".");
  ExpectErrorReport("\"1.2.\" is an invalid float");
  EXPECT_EQ(EntryText("ReduceEdit"), "13.8");
  Type("3");
  ExpectErrorReport("\"1.2.3\" is an invalid float");
  EXPECT_EQ(EntryText("ReduceEdit"), "13.8");

  // Pasted junk of any size or content: a report, never a crash or a frozen window.
  const std::string kJunk[] = {std::string(10 * 1024, 'x'), "1\t\x01\x02 2", "١٢٣", "1e99999"};
  for (const std::string& junk : kJunk) {
    TypeInto("RealEdit", "");
    Paste(junk);
    ExpectErrorReport("\"" + junk.substr(0, 32) + "\" is an invalid float");
    EXPECT_EQ(EntryText("ReduceEdit"), "0.0");
  }
  TypeInto("RealEdit", "");
}

TEST_F(MainWindow, RadioButtonsDecideTheDirection) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "1");
  ChooseDirection("ReduceRadioButton");
  // Switching converts nothing.
  EXPECT_EQ(EntryText("RealEdit"), "1");
  EXPECT_EQ(EntryText("ReduceEdit"), "11.5");
  EXPECT_FALSE(Sensitive("RealEdit"));
  EXPECT_TRUE(Sensitive("ReduceEdit"));
  TypeInto("ReduceEdit", "87");
  EXPECT_EQ(EntryText("RealEdit"), "7.569");

  // Clicks and arrow keys in any order: the enabled field follows the checked button.
  const std::vector<std::vector<const char*>> kSequences = {
      {"click:Real", "click:Reduce", "click:Reduce", "click:Real"},
      {"click:Reduce", "key:Up", "key:Down", "key:Up"},
      {"click:Real", "key:Down", "key:Down", "click:Real", "key:Down"},
  };
  for (const auto& sequence : kSequences) {
    for (const std::string step : sequence) {
      SCOPED_TRACE(step);
      if (step == "click:Real") Click(W("RealRadioButton"));
      if (step == "click:Reduce") Click(W("ReduceRadioButton"));
      if (step == "key:Up") PressKey("Up");
      if (step == "key:Down") PressKey("Down");
      Pump(20);
      const bool reduce = Active("ReduceRadioButton");
      EXPECT_NE(reduce, Active("RealRadioButton"));
      EXPECT_EQ(MainForm->Tab<Tabs::TScaleTab>().IsReduceMode(), reduce);
      EXPECT_EQ(Sensitive("ReduceEdit"), reduce);
      EXPECT_EQ(Sensitive("RealEdit"), !reduce);
    }
  }
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "");
}

TEST_F(MainWindow, OtherTabsNeverRunTheScaleConversion) {
  SelectScale(10);
  ChooseDirection("RealRadioButton");
  TypeInto("RealEdit", "2");
  Type(".");
  Type(".");
  // The first "." read fine ("2."), the second makes the text bad.
  ExpectErrorReport("\"2..\" is an invalid float");
  ShowPage("LedTabSheet");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("LedColorComboBox")), 4);
  ShowPage("RegulatorTabSheet");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("RegulComboBox")), 1);
  ShowPage("CodeTabSheet");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("CodeComboBox")), 0);
  Pump(100);
  EXPECT_EQ(ErrorReportMessage(), "");
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("LedColorComboBox")), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("RegulComboBox")), 0);
  gtk_combo_box_set_active(GTK_COMBO_BOX(W("CodeComboBox")), 2);
  TypeInto("RealEdit", "");
}

}  // namespace
