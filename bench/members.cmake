# bench_members: the member list, the quick search and the address search on
# 100,000 members and 1,000,000 road-name post codes, beside plain record-order scans;
# the member register moving from member to member over 1,000,000 history rows,
# beside the history filter, and a member saved until the register shows it again.
qv_add_bench(members SOURCES ${CMAKE_CURRENT_LIST_DIR}/members_list.cpp ${CMAKE_CURRENT_LIST_DIR}/members_register.cpp
             LIBS qv_staffing qv_coredata Qt6::Widgets)
