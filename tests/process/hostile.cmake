# SPDX-License-Identifier: MIT
# The real program with hostile catalogues, and with its windows destroyed by another X client.
include(${CMAKE_CURRENT_LIST_DIR}/process_harness.cmake)
velmora_test(hostile_test PROCESS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/hostile_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x_windows.cpp
  LIBS velmora_process_harness PkgConfig::XTST)
target_compile_definitions(hostile_test PRIVATE VELMORA_PROGRAM="$<TARGET_FILE:velmora-qz>")
add_dependencies(hostile_test velmora-qz)
