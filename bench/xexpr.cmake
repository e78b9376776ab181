# bench_xexpr: cost of evaluating filters on records in memory.
qv_add_bench(xexpr SOURCES ${CMAKE_CURRENT_LIST_DIR}/xexpr_filter.cpp LIBS qv_xbase)
