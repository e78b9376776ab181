# bench_dm: D.M labels of 10,000 sites on layout L3A to a PDF, beside drawing the same
# strings straight onto a PDF writer.
qv_add_bench(dm SOURCES ${CMAKE_CURRENT_LIST_DIR}/dm_labels.cpp LIBS qv_staffing Qt6::Widgets)
