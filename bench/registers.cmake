# bench_registers: PageDown through the site register over 10,000 sites with
# 1,000,000 history rows, and through the team register over 100,000 members,
# beside reading the same rows by a seek on PJSS02 / PJP51.
qv_add_bench(registers SOURCES ${CMAKE_CURRENT_LIST_DIR}/registers_browse.cpp LIBS qv_staffing qv_coredata Qt6::Widgets)
