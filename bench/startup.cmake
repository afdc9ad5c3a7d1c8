# SPDX-License-Identifier: MIT
# Start-up benchmark: the program beside a plain C reference window with the same controls and
# a bare one-label window (the floor). Prints figures, never fails. Run: scripts/bench
pkg_check_modules(BENCH_X11 IMPORTED_TARGET x11)
if(NOT BENCH_X11_FOUND OR NOT TARGET PkgConfig::GTK2)
  message(STATUS "Xlib or GTK 2 not found: the start-up benchmark is not built")
  return()
endif()

# The two windows it compares the program with: plain C, GTK 2 only, nothing of ours.
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup/floor_window.c)
target_link_libraries(startup_floor PRIVATE PkgConfig::GTK2)
add_executable(startup_reference ${CMAKE_CURRENT_LIST_DIR}/startup/reference_window.c)
target_link_libraries(startup_reference PRIVATE PkgConfig::GTK2)

add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup/startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE PkgConfig::BENCH_X11)
