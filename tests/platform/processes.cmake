zanto_add_test(test_processes
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Processes_Test.cpp
  LIBS zanto_platform_processes)
