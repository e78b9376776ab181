# bench_callhistory: the all-calls window, a member's history and the yearly count on
# an older call log of 1,000,000 calls, beside a plain scan of the same log.
qv_add_bench(callhistory SOURCES ${CMAKE_CURRENT_LIST_DIR}/callhistory.cpp LIBS qv_frontdesk qv_coredata Qt6::Widgets)
