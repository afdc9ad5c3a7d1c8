// SPDX-License-Identifier: MIT
// The general error report: an error that escapes a handler is shown once the handler is gone.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Platform {

// The report's text: the message with a full stop added when it lacks one, then the two
// choices the user has.
std::string ErrorReportText(std::string_view message);

// Queues the report of an error; it is shown from the main loop once the failing handler has
// unwound, so that the dialog's own loop cannot re-enter a half-finished handler. A report equal
// to one still waiting is not queued twice (one user action can run a handler twice).
void ShowException(std::string_view message);

// Runs f and turns any exception into a report: no C++ exception may unwind through GTK's C
// frames.
template <class F>
void Guarded(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("Unknown error");
  }
}

// For tests: the reports waiting to be shown, and a hook that answers the dialog.
enum class TReportAnswer { kOk, kCancel };
using TReportHook = TReportAnswer (*)(const std::string& title, const std::string& text);
void SetErrorReportHook(TReportHook hook);
std::size_t PendingErrorReports();

}  // namespace Platform
