# SPDX-License-Identifier: MIT
# The PO catalogue reader: its own rules, and a differential test against GNU msgfmt.
velmora_test(po_reader_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/po_reader_test.cpp
  LIBS velmora_po PkgConfig::GLIB)
velmora_test(po_differential_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/po_differential_test.cpp
  LIBS velmora_po PkgConfig::GLIB)
target_compile_definitions(po_differential_test PRIVATE
  VELMORA_PO_CORPUS="${CMAKE_CURRENT_LIST_DIR}/po_corpus"
  VELMORA_LANGUAGES="${VELMORA_ROOT}/Languages")
