# SPDX-License-Identifier: MIT
# The about window in the real program's windows.
velmora_test(about_window_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/about_window_test.cpp
  LIBS velmora_main_form velmora_about)
