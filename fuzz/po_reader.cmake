# SPDX-License-Identifier: MIT
# libFuzzer target for the PO catalogue reader: any bytes as a catalogue, then applied to the
# interface texts.
# Binary fuzz/po_reader, seed corpus fuzz/corpus/po_reader/ (shipped catalogues and samples of
# every construct, valid and broken).
velmora_fuzzer(po_reader ${CMAKE_CURRENT_LIST_DIR}/po_reader_fuzz.cpp)
target_link_libraries(po_reader PRIVATE velmora_po velmora_texts PkgConfig::GLIB)
