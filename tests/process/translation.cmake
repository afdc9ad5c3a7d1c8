# SPDX-License-Identifier: MIT
# The translation catalogues as the real program finds and applies them at start-up.
velmora_test(translation_process_test PROCESS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/translation_process_test.cpp
  LIBS velmora_process_harness)
target_compile_definitions(translation_process_test PRIVATE
  VELMORA_PROGRAM="$<TARGET_FILE:velmora-qz>" VELMORA_SOURCE_ROOT="${VELMORA_ROOT}")
add_dependencies(translation_process_test velmora-qz)
