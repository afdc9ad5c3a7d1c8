// SPDX-License-Identifier: MIT
// Fit-to-content: controls whose texts need more room than their designed boxes grow.
#include "platform/fit_to_content.h"

namespace Platform {
namespace {

// A control of a GtkFixed that its text or the theme makes larger than its designed box would be
// clipped: a list shows its item cut in half, a label loses its last letter. Such controls grow
// to their natural size, keeping their box's centre (lists, vertically) or its anchored edge
// (labels: the left edge, or the right one for right-aligned text).
void FitToContent(GtkWidget* widget) {
  if (!GTK_IS_COMBO_BOX(widget) && !GTK_IS_LABEL(widget)) return;
  GtkWidget* parent = gtk_widget_get_parent(widget);
  if (!parent || !GTK_IS_FIXED(parent)) return;
  int width = 0;
  int height = 0;
  gtk_widget_get_size_request(widget, &width, &height);
  if (width <= 0 || height <= 0) return;
  // A widget's own requisition is its natural size; the size set on it only overrides what its
  // parent is told. Read that way, the measurement stays valid for the window's first layout,
  // where a list would otherwise measure all its items once more.
  GtkRequisition told{};
  gtk_widget_size_request(widget, &told);
  GtkRequisition natural{};
  gtk_widget_get_requisition(widget, &natural);
  int x = 0;
  int y = 0;
  gtk_container_child_get(GTK_CONTAINER(parent), widget, "x", &x, "y", &y, nullptr);
  if (GTK_IS_COMBO_BOX(widget) && natural.height > height) {
    y -= (natural.height - height) / 2;
    height = natural.height;
  } else if (GTK_IS_LABEL(widget) && natural.width > width) {
    gfloat xalign = 0;
    gtk_misc_get_alignment(GTK_MISC(widget), &xalign, nullptr);
    if (xalign > 0.5f) x -= natural.width - width;
    width = natural.width;
  } else {
    return;
  }
  gtk_widget_set_size_request(widget, width, height);
  gtk_fixed_move(GTK_FIXED(parent), widget, x, y);
}

}  // namespace

void FitChildrenToContent(GtkWidget* widget) {
  FitToContent(widget);
  if (!GTK_IS_CONTAINER(widget) || GTK_IS_COMBO_BOX(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* c = children; c; c = c->next) FitChildrenToContent(GTK_WIDGET(c->data));
  g_list_free(children);
}

}  // namespace Platform
