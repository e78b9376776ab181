# bench_tax: the tax-document register opened on 200,000 documents until its last
# row shows, and its quick search, beside the engine's plain filtered count.
qv_add_bench(tax SOURCES ${CMAKE_CURRENT_LIST_DIR}/tax_register.cpp LIBS qv_billing qv_coredata Qt6::Widgets)
