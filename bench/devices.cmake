# bench_devices: calls per second read from caller-ID box bytes (model 7).
qv_add_bench(devices SOURCES ${CMAKE_CURRENT_LIST_DIR}/devices_parser.cpp LIBS qv_frontdesk qv_coredata)
