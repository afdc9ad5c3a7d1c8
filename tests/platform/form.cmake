# SPDX-License-Identifier: MIT
# Forms on a small description of their own: controls read by kind, the error report's guard.
velmora_test(form_test GUI SOURCES ${CMAKE_CURRENT_LIST_DIR}/form_test.cpp LIBS velmora_platform)
velmora_add_resources(form_test ${CMAKE_CURRENT_LIST_DIR}/form_test.gresource.xml)
