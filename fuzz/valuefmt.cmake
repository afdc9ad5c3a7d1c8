# SPDX-License-Identifier: MIT
# libFuzzer target for QzStrings: any 80-bit pattern and any mask into both printers and the
# E24 snapping. Binary fuzz/valuefmt, seed corpus fuzz/corpus/valuefmt/.
velmora_fuzzer(valuefmt_fuzzer ${CMAKE_CURRENT_LIST_DIR}/valuefmt_fuzzer.cpp)
target_link_libraries(valuefmt_fuzzer PRIVATE valuefmt)
# The binary takes its corpus folder's name; the target cannot, "valuefmt" is the library.
set_target_properties(valuefmt_fuzzer PROPERTIES OUTPUT_NAME valuefmt)
