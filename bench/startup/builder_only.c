// SPDX-License-Identifier: MIT
/* The program's own two windows read by GtkBuilder from their .ui files, and the main window
   shown with gtk_widget_show; nothing else: no fitting, no handlers, no texts, no pictures, no
   accessible names, no guard. The least any program built on these windows can cost. */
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
  GtkWidget* window = GTK_WIDGET(gtk_builder_get_object(main_form, "MainForm"));
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show(window);
  gtk_main();
  return 0;
}
