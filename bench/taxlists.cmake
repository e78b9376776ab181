# bench_taxlists: the period issue list with its lines (TKVPrt53) over 50,000
# documents of three lines to the text target, beside the list without lines
# (TKVPrt51) over the same documents in the same run.
qv_add_bench(taxlists SOURCES ${CMAKE_CURRENT_LIST_DIR}/tax_issue_lists.cpp LIBS qv_billing qv_coredata Qt6::Widgets)
