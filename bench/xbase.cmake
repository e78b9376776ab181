# The DBF engine: scans, tag builds, seeks, filters, appends and memory.
qv_add_bench(xbase SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/xbase_engine.cpp LIBS qv_xbase)
