# SPDX-License-Identifier: MIT
velmora_test(tabs_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tabs_test.cpp
  LIBS velmora_main_form velmora_about)
