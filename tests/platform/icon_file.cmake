zanto_add_test(test_icon_file SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Icon_File_Test.cpp LIBS zanto_platform_icon_file)
zanto_add_fuzzer(fuzz_executable_icon SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Executable_Icon_Fuzz.cpp
  LIBS zanto_platform_icon_file CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/icon_file_corpus)
