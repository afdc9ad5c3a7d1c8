# SPDX-License-Identifier: MIT
velmora_test(accessibility_test GUI
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/accessibility_test.cpp
  LIBS velmora_main_form velmora_about)
# The same checks with the window translated by the test's own catalogue.
add_test(NAME accessibility_translated_test
  COMMAND ${VELMORA_ROOT}/scripts/with-xvfb $<TARGET_FILE:accessibility_test>)
set_tests_properties(accessibility_translated_test PROPERTIES WORKING_DIRECTORY ${VELMORA_ROOT}
  TIMEOUT 600 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;VELMORA_TEST_LANGUAGE=eo")
