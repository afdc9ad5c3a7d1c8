// SPDX-License-Identifier: MIT
/* The program's own two windows, read by GtkBuilder from their .ui files, with the main window
   shown as the program first shows it (the pages not in front hold their controls hidden) and
   nothing else: no fitting, no handlers, no texts, no accessible names, no guard. The least any
   program built on these windows costs. */
#include <gtk/gtk.h>

static GtkBuilder* Read(const char* path) {
  GtkBuilder* builder = gtk_builder_new();
  GError* error = NULL;
  if (!gtk_builder_add_from_file(builder, path, &error)) {
    g_printerr("%s: %s\n", path, error->message);
    exit(1);
  }
  return builder;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkBuilder* main_form = Read(VELMORA_ROOT "/app/main_form.ui");
  Read(VELMORA_ROOT "/about/about_form.ui");
  GtkNotebook* pages = GTK_NOTEBOOK(gtk_builder_get_object(main_form, "PageControl"));
  for (gint i = 0; i < gtk_notebook_get_n_pages(pages); ++i) {
    if (i == gtk_notebook_get_current_page(pages)) continue;
    GList* controls =
        gtk_container_get_children(GTK_CONTAINER(gtk_notebook_get_nth_page(pages, i)));
    for (GList* c = controls; c; c = c->next) gtk_widget_hide(GTK_WIDGET(c->data));
    g_list_free(controls);
  }
  GtkWidget* window = GTK_WIDGET(gtk_builder_get_object(main_form, "MainForm"));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
