# SPDX-License-Identifier: MIT
# The interface texts and the catalogue-applying rule: no GTK, GLib only through the reader.
add_library(velmora_translation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/declarations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/translation.cpp)
target_include_directories(velmora_translation PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_translation PUBLIC velmora_po PRIVATE PkgConfig::GLIB)
target_compile_definitions(velmora_translation PRIVATE G_LOG_DOMAIN="Velmora")
