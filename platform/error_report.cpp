// SPDX-License-Identifier: MIT
// The general error report: a modal error box with OK (go on) and Cancel (end the program).
#include "platform/error_report.h"

#include <cstdlib>
#include <deque>

#include <gtk/gtk.h>

#include "base/glib_ptr.h"
#include "platform/application.h"

namespace Platform {
namespace {

std::deque<std::string> pendingReports;
guint idleSource = 0;
bool showing = false;
TReportHook reportHook = nullptr;

// The text tells the user to press OK or Cancel, in English whatever the locale: the buttons
// must say exactly that, not GTK's translated stock labels ("Valider", "Abbrechen").
void AddButton(GtkDialog* dialog, const char* label, const char* icon, gint response) {
  GtkWidget* button = gtk_button_new_with_label(label);
  gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_stock(icon, GTK_ICON_SIZE_BUTTON));
  gtk_widget_set_can_default(button, TRUE);
  gtk_widget_show(button);
  gtk_dialog_add_action_widget(dialog, button, response);
}

TReportAnswer RunDialog(const std::string& title, const std::string& text) {
  if (reportHook) return reportHook(title, text);
  if (Application.Terminated()) {
    // The program is ending, its windows gone: a box now would keep it running unseen.
    g_printerr("%s: %s\n", title.c_str(), text.c_str());
    return TReportAnswer::kOk;
  }
  GtkWindow* parent = Application.MainFormWindow();
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_NONE, "%s", text.c_str());
  // In the order GTK gives OK/Cancel boxes: Cancel, then OK at the end.
  AddButton(GTK_DIALOG(dialog), "Cancel", GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL);
  AddButton(GTK_DIALOG(dialog), "OK", GTK_STOCK_OK, GTK_RESPONSE_OK);
  gtk_dialog_set_alternative_button_order(GTK_DIALOG(dialog), GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL,
                                          -1);
  gtk_widget_set_name(dialog, "ErrorReport");
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  // Another X client can destroy the box while it runs (a window manager's forced close,
  // XDestroyWindow): the toolkit then destroys the widget and its run returns with no answer.
  // Our own reference keeps the object readable until we are done with it, and the flag says
  // whether it still needs destroying.
  bool destroyed = false;
  const Base::TObjectRef<GtkWidget> held(GTK_WIDGET(g_object_ref(dialog)));
  g_signal_connect(dialog, "destroy",
                   G_CALLBACK(+[](GtkWidget*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
                   &destroyed);
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  if (!destroyed) gtk_widget_destroy(dialog);
  // Closing the box from its title bar, or losing it to another client, ignores the error, as
  // OK does.
  return response == GTK_RESPONSE_CANCEL ? TReportAnswer::kCancel : TReportAnswer::kOk;
}

gboolean ShowNextReport(gpointer) {
  if (showing) return TRUE;  // one box at a time; try again once it is closed
  if (pendingReports.empty()) {
    idleSource = 0;
    return FALSE;
  }
  // Run from the main loop's C code: building the text and showing it may throw (an
  // allocation, a test's hook), and that must not unwind through it. A failure here is reported
  // in turn, after this report is dropped.
  TReportAnswer answer = TReportAnswer::kOk;
  showing = true;
  Guarded(
      [&] { answer = RunDialog(Application.Title(), ErrorReportText(pendingReports.front())); });
  showing = false;
  pendingReports.pop_front();
  if (answer == TReportAnswer::kCancel) {
    // "Kill the program": nothing is saved, no further report is shown.
    std::_Exit(EXIT_FAILURE);
  }
  if (!pendingReports.empty()) return TRUE;
  idleSource = 0;
  return FALSE;
}

}  // namespace

std::string ErrorReportText(std::string_view message) {
  std::string text(message);
  if (text.empty() || text.back() != '.') text += '.';
  // GTK refuses invalid UTF-8 in a label; a 32-byte cut can split a character.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    text = Base::TakeString(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  }
  text += "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";
  return text;
}

void ShowException(std::string_view message) {
  // The box shown right now is not "pending": a new error during it queues a new report.
  const std::size_t first = showing ? 1 : 0;
  for (std::size_t i = first; i < pendingReports.size(); ++i) {
    if (pendingReports[i] == message) return;
  }
  pendingReports.emplace_back(message);
  if (idleSource == 0) idleSource = g_idle_add(ShowNextReport, nullptr);
}

void SetErrorReportHook(TReportHook hook) {
  reportHook = hook;
}

std::size_t PendingErrorReports() {
  return pendingReports.size();
}

}  // namespace Platform
