# SPDX-License-Identifier: MIT
# QzStrings: SI-prefix printer, E24 snapping, fixed notation (no display needed).
velmora_test(valuefmt_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/qzstrings_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/fixed_notation_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/locale_test.cpp
  LIBS valuefmt)
