// SPDX-License-Identifier: MIT
// The platform layer's forms on a small form of their own: controls read by kind, and the
// error report's guard.
#include "platform/form.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/error_report.h"
#include "tests/gui_driver.h"

extern "C" GResource* form_test_get_resource();

namespace {

const Platform::TFormRegistration kRegistration("TProbeForm", form_test_get_resource,
                                                "/velmora/tests/form_test.ui");

class TProbeForm : public Platform::TForm {
 public:
  TProbeForm() : TForm("TProbeForm", "ProbeForm", nullptr, 0) {}
};

class FormControls : public testing::Test {
 protected:
  void SetUp() override { form.Create(); }
  GtkWidget* W(const char* id) const { return GTK_WIDGET(form.Find(id)); }
  TProbeForm form;
};

TEST_F(FormControls, ControlsAreReadAsTheirOwnKindOrOneItDerivesFrom) {
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkLabel>("CaptionLabel")), W("CaptionLabel"));
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkEntry>("NameEdit")), W("NameEdit"));
  // A check box is a toggle button, and every control a widget.
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkToggleButton>("ExactCheckBox")), W("ExactCheckBox"));
  EXPECT_EQ(GTK_WIDGET(form.Get<GtkCheckButton>("ExactCheckBox")), W("ExactCheckBox"));
  EXPECT_EQ(form.Get<GtkWidget>("NameEdit"), W("NameEdit"));
  EXPECT_EQ(form.Get<GtkWindow>("ProbeForm"), form.Window());
}

using FormControlsDeathTest = FormControls;

// A description whose control changed kind without its code must stop the program at load,
// naming the control, instead of letting the code use one kind of widget as another.
TEST_F(FormControlsDeathTest, AControlOfAnotherKindStopsTheProgramNamingIt) {
  testing::GTEST_FLAG(death_test_style) = "threadsafe";
  struct TCase {
    const char* what;
    std::function<void()> read;
    const char* message;
  };
  const std::vector<TCase> cases = {
      {"entry read as a label", [this] { form.Get<GtkLabel>("NameEdit"); },
       "TProbeForm: control NameEdit is a GtkEntry, not a GtkLabel"},
      {"label read as an entry", [this] { form.Get<GtkEntry>("CaptionLabel"); },
       "TProbeForm: control CaptionLabel is a GtkLabel, not a GtkEntry"},
      {"check box read as a radio button", [this] { form.Get<GtkRadioButton>("ExactCheckBox"); },
       "TProbeForm: control ExactCheckBox is a GtkCheckButton, not a GtkRadioButton"},
      {"missing control", [this] { form.Get<GtkLabel>("NoSuchLabel"); },
       "TProbeForm has no object NoSuchLabel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(c.read(), c.message);
  }
}

std::vector<std::string> shownReports;
int reportCalls = 0;

// The report box itself fails once (as an allocation could); the next report is shown.
Platform::TReportAnswer FailOnceThenRecord(const std::string&, const std::string& text) {
  if (++reportCalls == 1) throw std::runtime_error("The report box could not be made");
  shownReports.push_back(text);
  return Platform::TReportAnswer::kOk;
}

// The report is shown from the main loop, whose C code no exception may cross: a failure while
// showing one is caught and reported in turn, and reports keep being shown.
TEST(ErrorReportGuard, AFailureWhileShowingAReportIsReportedInTurn) {
  Platform::SetErrorReportHook(FailOnceThenRecord);
  Platform::ShowException("Division by zero");
  EXPECT_TRUE(GuiDriver::WaitUntil([] { return Platform::PendingErrorReports() == 0; }));
  ASSERT_EQ(shownReports.size(), 1u);
  EXPECT_EQ(shownReports[0].rfind("The report box could not be made.", 0), 0u) << shownReports[0];

  Platform::ShowException("Second error");
  EXPECT_TRUE(GuiDriver::WaitUntil([] { return Platform::PendingErrorReports() == 0; }));
  ASSERT_EQ(shownReports.size(), 2u);
  EXPECT_EQ(shownReports[1].rfind("Second error.", 0), 0u) << shownReports[1];
  Platform::SetErrorReportHook(nullptr);
}

}  // namespace
