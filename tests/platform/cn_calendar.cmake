zanto_add_test(test_cn_calendar
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Cn_Calendar_Test.cpp
  LIBS zanto_platform_cn_calendar)
target_include_directories(test_cn_calendar PRIVATE ${CMAKE_SOURCE_DIR}/tests)
