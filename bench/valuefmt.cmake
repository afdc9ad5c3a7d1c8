# SPDX-License-Identifier: MIT
# ns per call of the QzStrings printers beside snprintf("%.2Lf"); prints, never fails.
# Run: build/bench/valuefmt_bench
add_executable(valuefmt_bench ${CMAKE_CURRENT_LIST_DIR}/valuefmt_bench.cpp)
target_link_libraries(valuefmt_bench PRIVATE valuefmt benchmark::benchmark)
