zanto_add_test(test_cn_calendar
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Cn_Calendar_Test.cpp
  LIBS zanto_platform_cn_calendar)
