# CnCalendar: the Chinese lunar calendar over tables made by tools/lunar/make_tables.py.
add_library(zanto_platform_cn_calendar STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Cn_Calendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Cn_Calendar.h
  ${CMAKE_CURRENT_LIST_DIR}/Cn_Calendar_Tables.h)
target_link_libraries(zanto_platform_cn_calendar PUBLIC zanto_platform)
