// SPDX-License-Identifier: MIT
// What both windows do to their frames and controls beyond their descriptions.
#pragma once

#include <string>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"
#include "base/picture.h"

namespace Platform {

// A fixed-size window's title bar: no maximise button and no resizing. Every such window can
// be moved and closed; a main window can also be minimised.
enum class TFrameButtons { kClose, kMinimiseAndClose };

// Sets the window manager's functions and decorations once the window is realised.
void RestrictFrame(GtkWindow* window, TFrameButtons buttons);

// A pixbuf over the picture's static pixels (no copy).
Base::TObjectRef<GdkPixbuf> NewPixbuf(const Base::TPicture& picture);

// Shows the picture in an image control (a picture on a button is one), at the form's scale:
// picture as it is at 1, doubled (the same picture drawn at twice the size) at 2, doubled
// reduced with a good filter in between. Above 2, doubled is enlarged: a small picture never is.
void SetPicture(GtkImage* image, const Base::TPicture& picture, const Base::TPicture& doubled,
                double scale);

// A button with a picture keeps the picture 8 designed pixels from its caption.
void UseImageButtonStyle(GtkButton* button, double scale);

// Sets style properties of a control, which only a resource-file style can set ("GtkButton::
// image-spacing = 16"), as the control's own style. Each distinct set of properties is parsed
// once in the run and kept: settings that come and go many times add nothing.
void SetStyleProperties(GtkWidget* control, const std::string& properties);

// Writes a control's text (a window's title) unless it shows it already: the same text written
// again would be laid out and measured anew, a button's label rebuilt with its image, and an
// entry's change event fired, which runs its handler again.
void SetText(GtkLabel* label, const std::string& text);
void SetText(GtkEntry* entry, const std::string& text);
void SetText(GtkButton* button, const std::string& text);
void SetText(GtkFrame* frame, const std::string& text);
void SetText(GtkWindow* window, const std::string& text);

// An editable list is one Tab stop, its entry: Tab passes over its arrow button (a second stop
// that sounds the same and ignores typing). Alt+Down and the mouse still open it.
void OneTabStopForEditableList(GtkComboBox* combo);

// The keyboard focus goes through these controls, inside container, in this order (Tab and
// Shift+Tab), wherever they lie in the containers below it.
void SetFocusOrder(GtkContainer* container, GList* controls);

// A borderless panel used as a horizontal rule takes the theme's window-text colour.
void PaintRule(GtkWidget* rule, GtkWidget* window);

}  // namespace Platform
