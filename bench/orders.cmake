# bench_orders: the order board's list over 200,000 orders of which 1,000 are open,
# and the site list over 10,000 sites, each beside a record-order scan of its table.
qv_add_bench(orders SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_board.cpp LIBS qv_staffing qv_coredata Qt6::Widgets)
