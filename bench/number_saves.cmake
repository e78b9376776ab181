# bench_number_saves: a new member and a new cash receipt saved through the program's
# save paths on a local disk, each beside the engine's plain append of such a record.
qv_add_bench(number_saves SOURCES ${CMAKE_CURRENT_LIST_DIR}/number_saves.cpp
             LIBS qv_datafolder qv_billing qv_staffing qv_coredata Qt6::Widgets)
