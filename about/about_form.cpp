// SPDX-License-Identifier: MIT
// The about window: fixed name and version, translated caption and description, the link.
#include "about/about_form.h"

#include <iterator>
#include <string>

#include <gdk/gdkkeysyms.h>

#include "accessibility/accessibles.h"
#include "build_config.h"
#include "images/images.h"
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/error_report.h"
#include "platform/open_url.h"
#include "texts/declarations.h"

TAboutForm* AboutForm = nullptr;

const char* const AboutUrl = VELMORA_ABOUT_URL;

extern "C" GResource* about_form_get_resource();

namespace {

// Created by class name at start-up: the program's other windows do not depend on this code.
void CreateAboutForm() {
  Platform::Application.CreateForm(AboutForm);
}

const Platform::TFormRegistration kRegistration("TAboutForm", about_form_get_resource,
                                                "/velmora/about/about_form.ui", CreateAboutForm);

// Never translated: the program's name (the application title) and its version.
constexpr char kApplicationName[] = "Velmora.qz";
constexpr char kVersion[] = VELMORA_VERSION;

// The link shows a pointing hand, as links do.
void SetHandCursor(GtkWidget* box, gpointer) {
  const Base::TBoxedPtr<GdkCursor, gdk_cursor_get_type> hand(
      gdk_cursor_new_for_display(gtk_widget_get_display(box), GDK_HAND2));
  gdk_window_set_cursor(gtk_widget_get_window(box), hand.get());
}

// A click is the left button pressed and released over the link: any other release stops
// here, before the click handler (bound to run after this one).
gboolean FilterLinkRelease(GtkWidget* box, GdkEventButton* event, gpointer) {
  GtkAllocation area;
  gtk_widget_get_allocation(box, &area);
  const bool inside =
      event->x >= 0 && event->y >= 0 && event->x < area.width && event->y < area.height;
  return event->button == 1 && inside ? FALSE : TRUE;
}

// The link is a Tab stop: Enter or Space opens it, as a click does.
gboolean OpenLinkByKey(GtkWidget*, GdkEventKey* event, gpointer form) {
  if (event->state & gtk_accelerator_get_default_mod_mask()) return FALSE;
  switch (event->keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      Platform::Guarded([form] { static_cast<TAboutForm*>(form)->UrlLabelClick(nullptr); });
      return TRUE;
    default:
      return FALSE;
  }
}

// The focused link shows the theme's focus mark around it, as a focused button does.
gboolean DrawLinkFocus(GtkWidget* box, GdkEventExpose* event, gpointer) {
  if (!gtk_widget_has_focus(box)) return FALSE;
  GtkAllocation area;
  gtk_widget_get_allocation(box, &area);
  gtk_paint_focus(gtk_widget_get_style(box), gtk_widget_get_window(box), gtk_widget_get_state(box),
                  &event->area, box, "link", 0, 0, area.width, area.height);
  return FALSE;
}

// The OK button's modal result: it ends the modal showing by hiding the window.
void OkButtonClicked(GtkButton*, gpointer form) {
  static_cast<TAboutForm*>(form)->Close();
}

// Escape closes the window, as its title bar's close does.
gboolean CloseOnEscape(GtkWidget*, GdkEventKey* event, gpointer form) {
  if (event->keyval != GDK_KEY_Escape || (event->state & gtk_accelerator_get_default_mod_mask())) {
    return FALSE;
  }
  static_cast<TAboutForm*>(form)->Close();
  return TRUE;
}

}  // namespace

const Platform::THandlerBinding TAboutForm::kHandlers[] = {
    VELMORA_NOTIFY_HANDLER(TAboutForm, FormActivate),
    VELMORA_NOTIFY_HANDLER(TAboutForm, UrlLabelClick),
};
const std::size_t TAboutForm::kHandlerCount = std::size(TAboutForm::kHandlers);

TAboutForm::TAboutForm() : TForm("TAboutForm", "AboutForm", kHandlers, kHandlerCount) {}

void TAboutForm::Loaded() {
  GroupBox1 = Get<GtkFrame>("GroupBox1");
  GroupBox2 = Get<GtkFrame>("GroupBox2");
  GroupBox3 = Get<GtkFrame>("GroupBox3");
  OkButton = Get<GtkButton>("OkButton");
  UrlLabel = Get<GtkLabel>("UrlLabel");
  Logo = Get<GtkImage>("Logo");
  Label2 = Get<GtkLabel>("Label2");
  Panel1 = Get<GtkEventBox>("Panel1");
  Label3 = Get<GtkLabel>("Label3");
  DescriptionLabel = Get<GtkLabel>("DescriptionLabel");

  GtkWidget* window = GTK_WIDGET(Window());
  // Close is the only title-bar button: the window can be moved and closed, nothing else.
  Platform::RestrictFrame(Window(), Platform::TFrameButtons::kClose);
  g_signal_connect(Find("UrlLabelBox"), "realize", G_CALLBACK(SetHandCursor), nullptr);
  g_signal_connect(Find("UrlLabelBox"), "button-release-event", G_CALLBACK(FilterLinkRelease),
                   nullptr);
  GtkWidget* link = GTK_WIDGET(Find("UrlLabelBox"));
  gtk_widget_set_can_focus(link, TRUE);
  g_signal_connect(link, "key-press-event", G_CALLBACK(OpenLinkByKey), this);
  g_signal_connect_after(link, "expose-event", G_CALLBACK(DrawLinkFocus), nullptr);
  g_signal_connect(OkButton, "clicked", G_CALLBACK(OkButtonClicked), this);
  g_signal_connect(window, "key-press-event", G_CALLBACK(CloseOnEscape), this);
  // Announced as a dialog (a plain window's accessible is a frame), named by its title.
  Accessibility::DeclareRole(window, ATK_ROLE_DIALOG);
  // The name, version and description are read with the dialog, as its description; the logo
  // is named like the program; the group boxes have no visible title and are not read.
  Accessibility::DeclareDescribedBy(
      window, {GTK_WIDGET(Label2), GTK_WIDGET(Label3), GTK_WIDGET(DescriptionLabel)});
  Accessibility::DeclareName(GTK_WIDGET(Logo), kApplicationName);
  for (GtkFrame* box : {GroupBox1, GroupBox2, GroupBox3}) {
    Accessibility::DeclareName(GTK_WIDGET(box), "");
  }
  Accessibility::DeclareRole(link, ATK_ROLE_LINK);
  Platform::PaintRule(GTK_WIDGET(Panel1), window);
  // The link shows the address with a closing "/".
  const std::string shown = std::string(AboutUrl) + "/";
  gtk_label_set_text(UrlLabel, shown.c_str());
  Accessibility::DeclareName(link, shown);
}

// The pictures at the window's scale, and the picture's distance from OK's caption.
void TAboutForm::ScaleChanged() {
  Platform::SetPicture(Logo, Images::kLogoImage, Images::kLogoImage2x, Scale());
  Platform::SetPicture(Get<GtkImage>("OkButtonImage"), Images::kOkButtonImage,
                       Images::kOkButtonImage2x, Scale());
  Platform::UseImageButtonStyle(OkButton, Scale());
}

// Run before each showing and again at each activation: only a text that changed is written.
void TAboutForm::Translate(GObject*) {
  using namespace Declarations;
  Platform::SetText(Window(), Text(kAboutFormTitle));
  Platform::SetText(Label2, kApplicationName);
  Platform::SetText(Label3, kVersion);
  Platform::SetText(DescriptionLabel, Text(kDescriptionString));
  Accessibility::DeclareDescription(
      GTK_WIDGET(Window()),
      std::string(kApplicationName) + ", " + kVersion + ", " + Text(kDescriptionString));
}

void TAboutForm::FormActivate(GObject*) {
  Translate();
}

// The texts are written before the window is shown too: the controls are fitted to the texts
// they will show, not to the placeholders.
// OK has the focus at every showing, also when the link had it when the window was last closed.
void TAboutForm::DoShow() {
  Translate();
  gtk_widget_grab_focus(GTK_WIDGET(OkButton));
}

// The browser starts on its own; whether one was found is of no interest here.
void TAboutForm::UrlLabelClick(GObject*) {
  Platform::OpenURL(AboutUrl);
}
