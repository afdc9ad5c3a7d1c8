# SPDX-License-Identifier: MIT
velmora_test(main_window_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/main_window_test.cpp
  LIBS velmora_main_form velmora_about)
