# SPDX-License-Identifier: MIT
# libFuzzer target for the numeric fields' reading rule and key filter: any bytes as a field's
# text, checked against the grammar and strtold_l. Binary fuzz/entry_rules, seed corpus
# fuzz/corpus/entry_rules/ (the rule's examples, the boundaries of the 32-byte cut, range ends).
velmora_fuzzer(entry_rules ${CMAKE_CURRENT_LIST_DIR}/entry_rules_fuzz.cpp)
target_link_libraries(entry_rules PRIVATE velmora_entry)
