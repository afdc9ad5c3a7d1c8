# SPDX-License-Identifier: MIT
# The entry filter and reading rule: pure, tested without a display.
add_library(velmora_entry STATIC ${CMAKE_CURRENT_LIST_DIR}/entry_rules.cpp)
target_include_directories(velmora_entry PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_entry PUBLIC velmora_platform_core)

if(NOT VELMORA_FUZZ)
  include(${CMAKE_CURRENT_LIST_DIR}/window.cmake OPTIONAL)
endif()
