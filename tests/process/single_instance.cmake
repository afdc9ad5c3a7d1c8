# SPDX-License-Identifier: MIT
velmora_test(single_instance_test PROCESS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/single_instance_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x_windows.cpp
  LIBS PkgConfig::XTST)
target_compile_definitions(single_instance_test PRIVATE VELMORA_PROGRAM="$<TARGET_FILE:velmora-qz>")
add_dependencies(single_instance_test velmora-qz)
