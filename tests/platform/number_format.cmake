# SPDX-License-Identifier: MIT
# Locale-free number reading at the ends of long double's range, against strtold_l.
velmora_test(number_format_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/number_format_test.cpp
  LIBS velmora_platform_core)
