# bench_callhistory_jump: the all-calls window on 2,000,000 calls: the jump to the
# oldest call beside showing the newest rows.
qv_add_bench(callhistory_jump SOURCES ${CMAKE_CURRENT_LIST_DIR}/callhistory_jump.cpp LIBS qv_frontdesk qv_coredata Qt6::Widgets)
