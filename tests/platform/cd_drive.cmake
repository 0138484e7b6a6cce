zanto_add_test(test_cd_drive
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Cd_Drive_Test.cpp
  LIBS zanto_platform_cd_drive)
