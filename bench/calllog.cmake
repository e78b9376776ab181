# bench_calllog: opening the caller-ID log window on 1,000 and on 1,000,000 calls
# until the last call is shown.
qv_add_bench(calllog SOURCES ${CMAKE_CURRENT_LIST_DIR}/calllog_open.cpp LIBS qv_frontdesk qv_coredata Qt6::Widgets)
