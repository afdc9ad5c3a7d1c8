// SPDX-License-Identifier: MIT
/* Start-up floor: the least a GTK 2 program can show, one window with one label. */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Velmora.qz");
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Velmora.qz"));
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
