// SPDX-License-Identifier: MIT
// What the GUI tests of the main window share: one real main window (and the hidden about
// window) for the whole test binary, as in the program, and short ways to read its controls.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about/about_form.h"
#include "app/main_form.h"
#include "platform/application.h"
#include "tests/gui_driver.h"

namespace MainWindowFixture {

// Creates both windows once, shows the main one with the focus, and answers error reports.
class TEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    Platform::Application.CreateForm(MainForm);
    Platform::Application.CreateForm(AboutForm);
    MainForm->Show();
    ASSERT_TRUE(GuiDriver::ShowAndFocus(MainForm->Window()));
    GuiDriver::StartAnsweringErrorReports();
  }
};

// A test on the shown, focused main window; it fails on any error report it causes.
class TMainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GuiDriver::ShowAndFocus(MainForm->Window()));
    GuiDriver::TakeErrorReports();
  }
  void TearDown() override {
    GuiDriver::Pump(100);
    EXPECT_EQ(GuiDriver::TakeErrorReports(), std::vector<std::string>{})
        << "unexpected error reports";
  }
};

inline GtkWidget* W(const char* id) {
  return GTK_WIDGET(MainForm->Find(id));
}
inline std::string EntryText(const char* id) {
  return gtk_entry_get_text(GTK_ENTRY(W(id)));
}
inline std::string LabelText(const char* id) {
  return gtk_label_get_text(GTK_LABEL(W(id)));
}
inline bool Ticked(const char* id) {
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(W(id)));
}
inline int Chosen(const char* id) {
  return gtk_combo_box_get_active(GTK_COMBO_BOX(W(id)));
}

// The about window while it is shown; nullptr otherwise.
inline GtkWidget* ShownAbout() {
  GtkWidget* about = GTK_WIDGET(AboutForm->Window());
  return gtk_widget_get_visible(about) ? about : nullptr;
}

}  // namespace MainWindowFixture
