# bench_excel: a 100,000-row, 20-column table exported to .xlsx and the sheet imported
# back, beside python3-openpyxl reading the same workbook in read-only mode.
qv_add_bench(excel SOURCES ${CMAKE_CURRENT_LIST_DIR}/excel_roundtrip.cpp LIBS qv_coreprint Qt6::Widgets)
