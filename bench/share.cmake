# bench_share_saves: a call recorded and an order saved on a file server's share
# beside the same on the local disk (runs where WS1 names a share: office-share).
qv_add_bench(share_saves SOURCES ${CMAKE_CURRENT_LIST_DIR}/share_saves.cpp
             LIBS qv_datafolder qv_frontdesk qv_staffing qv_coredata Qt6::Widgets)
