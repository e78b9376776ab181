# bench_settings: the caller settings loaded from a 50 MB KVCALLER.INI (extra sections,
# blank lines, thousands of keys), beside one plain read of the same file.
qv_add_bench(settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_load.cpp LIBS qv_frontdesk Qt6::Widgets)
