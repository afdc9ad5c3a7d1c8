// SPDX-License-Identifier: MIT
// The toolkit type of each control kind the forms read by id: TWidgetType<GtkLabel>::Get() is
// GTK_TYPE_LABEL. A kind not listed here does not build.
#pragma once

#include <gtk/gtk.h>

namespace Platform {

template <class W>
struct TWidgetType;

#define VELMORA_WIDGET_TYPE(W, TYPE)    \
  template <>                           \
  struct TWidgetType<W> {               \
    static GType Get() { return TYPE; } \
  }

VELMORA_WIDGET_TYPE(GtkWidget, GTK_TYPE_WIDGET);
VELMORA_WIDGET_TYPE(GtkWindow, GTK_TYPE_WINDOW);
VELMORA_WIDGET_TYPE(GtkButton, GTK_TYPE_BUTTON);
VELMORA_WIDGET_TYPE(GtkToggleButton, GTK_TYPE_TOGGLE_BUTTON);
VELMORA_WIDGET_TYPE(GtkCheckButton, GTK_TYPE_CHECK_BUTTON);
VELMORA_WIDGET_TYPE(GtkRadioButton, GTK_TYPE_RADIO_BUTTON);
VELMORA_WIDGET_TYPE(GtkLabel, GTK_TYPE_LABEL);
VELMORA_WIDGET_TYPE(GtkEntry, GTK_TYPE_ENTRY);
VELMORA_WIDGET_TYPE(GtkSpinButton, GTK_TYPE_SPIN_BUTTON);
VELMORA_WIDGET_TYPE(GtkComboBox, GTK_TYPE_COMBO_BOX);
VELMORA_WIDGET_TYPE(GtkFrame, GTK_TYPE_FRAME);
VELMORA_WIDGET_TYPE(GtkNotebook, GTK_TYPE_NOTEBOOK);
VELMORA_WIDGET_TYPE(GtkImage, GTK_TYPE_IMAGE);
VELMORA_WIDGET_TYPE(GtkEventBox, GTK_TYPE_EVENT_BOX);
VELMORA_WIDGET_TYPE(GtkFixed, GTK_TYPE_FIXED);
VELMORA_WIDGET_TYPE(GtkContainer, GTK_TYPE_CONTAINER);

#undef VELMORA_WIDGET_TYPE

}  // namespace Platform
