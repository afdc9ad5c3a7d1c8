// SPDX-License-Identifier: MIT
/* Start-up reference: the main window's controls written the plain way in C over GTK 2, with
 * no calculator behind them. Same kinds and numbers of widgets at the same places as
 * app/main_form.ui: four notebook pages, 26 labels beside the 4 tab captions, 5 combo boxes
 * (one editable), 4 entries, 4 check buttons, 2 radio buttons, 3 frames, 2 rules, and two
 * buttons whose images come from the icon theme (stock icons), as most GTK 2 programs do. */
#include <gtk/gtk.h>

// One label's text and its place in a fixed container; xalign goes to gtk_misc_set_alignment as
// the horizontal alignment (0 left, 1 right), while the vertical alignment is always centred.
typedef struct {
  const char* text;
  int x, y, width, height;
  float xalign;
} Label;

// Sets the size request, then puts the widget at x,y in the GtkFixed; it returns the widget so a
// caller can create, place and keep it in one expression, as main does with the quit button and
// the notebook.
static GtkWidget* Place(GtkWidget* fixed, GtkWidget* widget, int x, int y, int width, int height) {
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_put(GTK_FIXED(fixed), widget, x, y);
  return widget;
}

// Creates and places one label per table entry, in table order.
static void PlaceLabels(GtkWidget* fixed, const Label* labels, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    GtkWidget* label = gtk_label_new(labels[i].text);
    gtk_misc_set_alignment(GTK_MISC(label), labels[i].xalign, 0.5f);
    Place(fixed, label, labels[i].x, labels[i].y, labels[i].width, labels[i].height);
  }
}

// Appends items in order and selects index active; for example, active 10 with kScales selects "HO
// - (1/87)", the eleventh item.
static GtkWidget* Combo(const char* const* items, size_t count, int active, gboolean editable) {
  GtkWidget* combo = editable ? gtk_combo_box_entry_new_text() : gtk_combo_box_new_text();
  for (size_t i = 0; i < count; ++i) gtk_combo_box_append_text(GTK_COMBO_BOX(combo), items[i]);
  gtk_combo_box_set_active(GTK_COMBO_BOX(combo), active);
  return combo;
}

// Right-aligned text (xalign 1.0), as for figures.
static GtkWidget* Entry(void) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_alignment(GTK_ENTRY(entry), 1.0f);
  return entry;
}

static GtkWidget* Check(const char* text, gboolean active) {
  GtkWidget* check = gtk_check_button_new_with_label(text);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check), active);
  return check;
}

// A line drawn as an event box whose normal background is the window's normal foreground colour;
// its thickness is the height given to Place, 2 pixels here.
static GtkWidget* Rule(GtkWidget* window) {
  GtkWidget* rule = gtk_event_box_new();
  // The window's style must exist before its fg colour is read on the next line.
  gtk_widget_ensure_style(window);
  gtk_widget_modify_bg(rule, GTK_STATE_NORMAL, &gtk_widget_get_style(window)->fg[GTK_STATE_NORMAL]);
  return rule;
}

// The image comes from the icon theme by stock id, at large toolbar size.
static GtkWidget* ImageButton(const char* text, const char* stockId) {
  GtkWidget* button = gtk_button_new_with_label(text);
  gtk_button_set_image(GTK_BUTTON(button),
                       gtk_image_new_from_stock(stockId, GTK_ICON_SIZE_LARGE_TOOLBAR));
  return button;
}

// Each page is a 356x346 fixed container with its caption as the tab label, so every control on it
// is placed in absolute coordinates.
static GtkWidget* Page(GtkWidget* notebook, const char* caption) {
  GtkWidget* page = gtk_fixed_new();
  gtk_widget_set_size_request(page, 356, 346);
  gtk_notebook_append_page(GTK_NOTEBOOK(notebook), page, gtk_label_new(caption));
  return page;
}

// Returns the frame's inner fixed container, not the frame, so callers place children relative to
// the frame's interior.
static GtkWidget* Frame(GtkWidget* page, const char* caption, int x, int y, int w, int h) {
  GtkWidget* frame = gtk_frame_new(caption);
  GtkWidget* client = gtk_fixed_new();
  gtk_container_add(GTK_CONTAINER(frame), client);
  Place(page, frame, x, y, w, h);
  return client;
}

static void ScalePage(GtkWidget* notebook) {
  static const char* const kScales[] = {
      "Aucune - (1/1)",   " F - (1/20.32)",        "II - (1/22.5)",  " G - (1/24)",
      " I - (1/32)",      " O - (FR, UK)(1/43.5)", " O - (G)(1/45)", " O - (US)(1/48)",
      " S - (1/64)",      "OO - (1/76.2)",         "HO - (1/87)",    "TT - (1/120)",
      " N - (UK)(1/148)", " N - (JP)(1/150)",      " N - (1/160)",   " Z - (1/220)",
      " T - (1/440)"};
  static const Label kPageLabels[] = {{"Échelle", 20, 11, 186, 23, 0.0f}};
  static const Label kGroupLabels[] = {{"m", 288, 11, 24, 23, 0.0f}, {"mm", 287, 42, 25, 23, 0.0f}};
  GtkWidget* page = Page(notebook, "Échelle");
  PlaceLabels(page, kPageLabels, G_N_ELEMENTS(kPageLabels));
  // Index 10 of kScales is "HO - (1/87)".
  Place(page, Combo(kScales, G_N_ELEMENTS(kScales), 10, FALSE), 214, 11, 128, 26);
  GtkWidget* group = Frame(page, " Résultats ", 12, 43, 332, 97);
  // "Réduit" joins this button's group; as the first button in the group, "Réel" starts active.
  GtkWidget* real = gtk_radio_button_new_with_label(NULL, "Réel");
  Place(group, real, 8, 11, 184, 23);
  Place(group, gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(real), "Réduit"), 8, 42,
        184, 23);
  Place(group, Entry(), 200, 11, 80, 26);
  GtkWidget* reduce = Place(group, Entry(), 200, 42, 80, 26);
  // The reduced-value entry starts insensitive, matching "Réel" being the active choice.
  gtk_widget_set_sensitive(reduce, FALSE);
  PlaceLabels(group, kGroupLabels, G_N_ELEMENTS(kGroupLabels));
}

static void CodePage(GtkWidget* notebook) {
  static const char* const kCodes[] = {"143", "124", "100", "83", "80",
                                       "75",  "70",  "55",  "50", "40"};
  // The third label holds a figure and is right-aligned.
  static const Label kLabels[] = {{"Code", 14, 11, 208, 23, 0.0f},
                                  {"Hauteur de rail", 12, 43, 210, 23, 0.0f},
                                  {"2.54 mm", 230, 42, 112, 23, 1.0f}};
  GtkWidget* page = Page(notebook, "Code de rail");
  PlaceLabels(page, kLabels, G_N_ELEMENTS(kLabels));
  // Index 2 selects "100".
  Place(page, Combo(kCodes, G_N_ELEMENTS(kCodes), 2, FALSE), 230, 11, 114, 21);
}

// The window is passed only so that Rule can take its colour.
static void LedPage(GtkWidget* notebook, GtkWidget* window) {
  static const char* const kColors[] = {
      "Infra-rouge (1.6V)", "Rouge (1.7V)",  "Orange (2.0V)",       "Jaune (2.1V)", "Verte (2.3V)",
      "Bleue (2.6V)",       "Violet (2.8V)", "Ultra-violet (3.1V)", "Blanc (3.5V)"};
  static const char* const kVolts[] = {"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"};
  static const Label kLabels[] = {
      {"Couleur", 12, 11, 178, 23, 0.0f},  {"Tension", 12, 42, 178, 23, 0.0f},
      {"V", 327, 42, 18, 21, 0.0f},        {"Résistance conseillée", 12, 107, 242, 23, 0.0f},
      {"510.0 Ω", 262, 107, 83, 23, 1.0f}, {"Courant", 52, 147, 202, 23, 0.0f},
      {"20.2 mA", 262, 147, 82, 23, 1.0f}};
  GtkWidget* page = Page(notebook, "LEDs");
  PlaceLabels(page, kLabels, G_N_ELEMENTS(kLabels));
  Place(page, Combo(kColors, G_N_ELEMENTS(kColors), 1, FALSE), 198, 11, 147, 21);
  // The only editable combo; index 5 of kVolts is "12".
  Place(page, Combo(kVolts, G_N_ELEMENTS(kVolts), 5, TRUE), 198, 42, 120, 21);
  Place(page, Check("Basse consommation (2 mA)", FALSE), 12, 76, 333, 17);
  // The rule at y 98 separates the inputs above from the results below.
  Place(page, Rule(window), 14, 98, 330, 2);
  Place(page, Check("Valeur normalisée (E24, 5 %)", TRUE), 28, 131, 316, 17);
}

static void RegulatorGroup(GtkWidget* page, const char* caption, int y, const char* quantity,
                           const char* unit, const char* resultUnit) {
  // Not static, unlike the other tables, because the texts come from the parameters; quantity
  // labels both the input and the result.
  const Label labels[] = {{quantity, 8, 7, 186, 23, 0.0f},
                          {unit, 297, 7, 26, 21, 0.0f},
                          {"Résistance conseillée", 8, 41, 212, 23, 0.0f},
                          {"---", 225, 41, 98, 23, 1.0f},
                          {quantity, 48, 87, 172, 23, 0.0f},
                          {resultUnit, 225, 87, 98, 23, 1.0f}};
  // Each group is 138 pixels high: the first, at y 51, ends at 189, six pixels above the second at
  // y 195.
  GtkWidget* group = Frame(page, caption, 12, y, 333, 138);
  PlaceLabels(group, labels, G_N_ELEMENTS(labels));
  Place(group, Entry(), 200, 7, 88, 21);
  Place(group, Check("Valeur normalisée (E24, 5 %)", TRUE), 24, 66, 299, 17);
}

// Its layout is one combo, a rule, then two identical groups that differ only in captions and
// units.
static void RegulatorPage(GtkWidget* notebook, GtkWidget* window) {
  static const char* const kRegulators[] = {"LM317",  "LM7805", "LM7806", "LM7808", "LM7809",
                                            "LM7810", "LM7812", "LM7815", "LM7818", "LM7824"};
  static const Label kLabels[] = {{"Régulateur", 12, 11, 202, 23, 0.0f}};
  GtkWidget* page = Page(notebook, "Régulateurs");
  PlaceLabels(page, kLabels, G_N_ELEMENTS(kLabels));
  Place(page, Combo(kRegulators, G_N_ELEMENTS(kRegulators), 0, FALSE), 222, 11, 123, 21);
  Place(page, Rule(window), 12, 43, 333, 2);
  RegulatorGroup(page, " Régulation de tension  ", 51, "Tension", "V", "V");
  RegulatorGroup(page, " Régulation de courant ", 195, "Courant", "mA", "A");
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Velmora.qz");
  // The size is fixed by the 393x473 client below, as in the .ui description.
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);

  GtkWidget* client = gtk_fixed_new();
  gtk_widget_set_size_request(client, 393, 473);
  gtk_container_add(GTK_CONTAINER(window), client);
  // The buttons sit at y 416 with height 40, ending at 456 inside the 473-pixel client.
  GtkWidget* quit = Place(client, ImageButton("Quitter", GTK_STOCK_QUIT), 256, 416, 120, 40);
  // Quitting by this button and closing the window both end gtk_main.
  g_signal_connect(quit, "clicked", G_CALLBACK(gtk_main_quit), NULL);
  Place(client, ImageButton("À propos...", GTK_STOCK_ABOUT), 16, 416, 136, 40);
  GtkWidget* notebook = Place(client, gtk_notebook_new(), 16, 24, 360, 376);
  // The order of these calls is the order of the notebook's tabs.
  ScalePage(notebook);
  CodePage(notebook);
  LedPage(notebook, window);
  RegulatorPage(notebook, window);

  // Shows the window and all its children in one call before the main loop starts.
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
