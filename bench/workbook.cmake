# bench_workbook: peak memory and time of reading hostile workbooks (a zip bomb, a
# sheet of 2,000,000 rows) through the SMS Excel import and the plain sheet reader.
qv_add_bench(workbook SOURCES ${CMAKE_CURRENT_LIST_DIR}/workbook_memory.cpp LIBS qv_sms qv_coreprint Qt6::Widgets)
