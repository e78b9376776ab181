# bench_siteledger: the site ledger's multi-select stamping 10,000 sites under full
# commit beside the same writes with one sync at the end; an automatic renumbering of
# 1,000 sites with orders and 24 bill files of 5,000 records beside a plain read of
# those files once per site.
qv_add_bench(siteledger SOURCES ${CMAKE_CURRENT_LIST_DIR}/site_ledger.cpp LIBS qv_staffing qv_coredata)
