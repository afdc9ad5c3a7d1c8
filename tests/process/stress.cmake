# SPDX-License-Identifier: MIT
# Stress tests. stress_test: the real program, many times (twenty copies at the same instant,
# copies killed during their start-up). stress_typing_test: the real window in-process, random
# key and paste events into the five numeric fields.
velmora_test(stress_test PROCESS
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp ${CMAKE_CURRENT_LIST_DIR}/x_windows.cpp
  LIBS PkgConfig::XTST)
target_compile_definitions(stress_test PRIVATE VELMORA_PROGRAM="$<TARGET_FILE:velmora-qz>")
add_dependencies(stress_test velmora-qz)

if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/stress_typing_test.cpp)
  velmora_test(stress_typing_test GUI
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/stress_typing_test.cpp
    LIBS velmora_main_form velmora_about)
endif()
