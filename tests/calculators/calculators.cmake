# SPDX-License-Identifier: MIT
# Table-driven tests of the four calculators; no display needed.
velmora_test(calculators_test
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/scale_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/rail_code_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/led_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/regulator_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/extreme_inputs_test.cpp
  LIBS calculators
)
