# bench_lookup: caller lookup against 10,000 sites, 2,000 teams and 100,000 members.
qv_add_bench(lookup SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookup_caller.cpp LIBS qv_frontdesk qv_coredata Qt6::Widgets)
