# SPDX-License-Identifier: MIT
velmora_test(entry_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/entry_rules_test.cpp LIBS velmora_entry)
