zanto_add_test(test_platform_core
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/Codec_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Text_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Ini_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Files_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Clock_Program_Test.cpp
  LIBS zanto_platform)
zanto_add_test(test_platform_gui
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/Dialogs_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Windows_Test.cpp
  LIBS zanto_platform_gui)
zanto_add_fuzzer(fuzz_ini SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Ini_Fuzz.cpp LIBS zanto_platform)
