// SPDX-License-Identifier: MIT
// Entry point of the GUI test binaries: starts the toolkit on the test's private display, with
// GTK warnings made fatal so that a faulty window description fails the test.
#include <gtest/gtest.h>

#include "platform/application.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Platform::Application.SetTitle("Velmora.qz");
  if (!Platform::Application.Initialize(&argc, &argv)) return 1;
  g_log_set_always_fatal(
      static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_FLAG_FATAL));
  return RUN_ALL_TESTS();
}
