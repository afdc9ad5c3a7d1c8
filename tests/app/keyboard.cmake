# SPDX-License-Identifier: MIT
velmora_test(keyboard_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/keyboard_test.cpp
  LIBS velmora_main_form velmora_about)
