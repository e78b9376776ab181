# bench_sms4: a group SMS of service 4 to 69,999 numbers, one request each, sent by
# the service-4 window to the fake service.
qv_add_bench(sms4 SOURCES ${CMAKE_CURRENT_LIST_DIR}/sms4_group_send.cpp LIBS qv_sms qv_smsfake Qt6::Widgets)
