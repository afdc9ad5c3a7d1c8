# SPDX-License-Identifier: MIT
# Time of ScaleChange, CodeChange, LedChange and RegulChange on the real main window; prints,
# never fails. Needs a display: scripts/with-xvfb build/bench/handlers_bench (or scripts/bench).
if(NOT TARGET velmora_main_form)
  return()
endif()
add_executable(handlers_bench ${CMAKE_CURRENT_LIST_DIR}/handlers_bench.cpp)
target_include_directories(handlers_bench PRIVATE ${VELMORA_ROOT})
target_link_libraries(handlers_bench PRIVATE velmora_main_form velmora_about benchmark::benchmark)
