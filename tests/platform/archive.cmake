find_package(ZLIB REQUIRED)
zanto_add_test(test_archive
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/Archive_Test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/Zip_Craft.cpp
  LIBS zanto_platform_archive PkgConfig::LIBZIP ZLIB::ZLIB)
zanto_add_fuzzer(fuzz_archive
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Archive_Fuzz.cpp
  LIBS zanto_platform_archive
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/archive_corpus)
target_include_directories(test_archive PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
