# SPDX-License-Identifier: MIT
# The single-instance lock's place and name.
velmora_test(unique_instance_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/unique_instance_test.cpp
  LIBS velmora_platform)
