# bench_consultation: the consultation register over 100,000 consultations with
# memos: opening in the in-progress view, quick searches and a multi-condition
# count, each beside a plain pass over the same table.
qv_add_bench(consultation SOURCES ${CMAKE_CURRENT_LIST_DIR}/consultation_register.cpp
             LIBS qv_frontdesk qv_coredata Qt6::Widgets)
