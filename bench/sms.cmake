# bench_sms: a group SMS job over 100,000 members (about 70,000 mobiles) built, handed
# to the service-5 window and sent to the fake service.
qv_add_bench(sms SOURCES ${CMAKE_CURRENT_LIST_DIR}/sms_group_send.cpp LIBS qv_sms qv_smsfake qv_coredata Qt6::Widgets)
