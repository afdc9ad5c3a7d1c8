# SPDX-License-Identifier: MIT
# The gettext PO catalogue reader: GLib for g_convert and g_debug, nothing else.
add_library(velmora_po STATIC ${CMAKE_CURRENT_LIST_DIR}/po_reader.cpp)
target_include_directories(velmora_po PUBLIC ${VELMORA_ROOT})
target_link_libraries(velmora_po PRIVATE PkgConfig::GLIB)
# Diagnostics go to the debug log under one domain (G_MESSAGES_DEBUG=Velmora shows them).
target_compile_definitions(velmora_po PRIVATE G_LOG_DOMAIN="Velmora")
