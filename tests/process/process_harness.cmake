# SPDX-License-Identifier: MIT
# The harness that starts the real program and reads its windows through AT-SPI (plain D-Bus
# calls on a private accessibility bus); shared by the process tests of this folder.
if(NOT TARGET velmora_process_harness)
  pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
  add_library(velmora_process_harness STATIC ${CMAKE_CURRENT_LIST_DIR}/process_harness.cpp)
  target_include_directories(velmora_process_harness PUBLIC ${VELMORA_ROOT})
  target_link_libraries(velmora_process_harness PUBLIC PkgConfig::GIO)
endif()
