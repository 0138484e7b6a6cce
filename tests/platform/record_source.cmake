# Record source: the real Access files Debian ships are fetched by a fixture before the tests run.
set(record_source_data ${CMAKE_BINARY_DIR}/test-data/record_source)
file(MAKE_DIRECTORY ${record_source_data}/mdb ${record_source_data}/sqlite)
find_package(SQLite3 REQUIRED)

if(NOT ZANTO_FUZZ)
  add_test(NAME record_source_fixtures
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/record_source_fixtures.sh ${record_source_data})
  set_tests_properties(record_source_fixtures PROPERTIES FIXTURES_SETUP record_source_files TIMEOUT 600)

  zanto_add_test(test_record_source
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Like_Pattern_Test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/Isolated_Job_Test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/Record_Source_Mdb_Test.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/Record_Source_Sqlite_Test.cpp
    LIBS zanto_platform_record_source SQLite::SQLite3
    ENV ZANTO_RECORD_SOURCE_DATA=${record_source_data}
    PROPERTIES FIXTURES_REQUIRED record_source_files)
else()
  # The fuzzing build runs without CTest: fetch the seed files now; without them the fuzzers start empty.
  execute_process(COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/record_source_fixtures.sh ${record_source_data}
    OUTPUT_QUIET ERROR_QUIET)
endif()

# Each back end on damaged files: the input is written to a file, opened and read whole.
zanto_add_fuzzer(fuzz_record_source_mdb
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz_Record_Source.cpp
  LIBS zanto_platform_record_source
  CORPUS ${record_source_data}/mdb)
zanto_add_fuzzer(fuzz_record_source_sqlite
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Fuzz_Record_Source.cpp
  LIBS zanto_platform_record_source
  CORPUS ${record_source_data}/sqlite)
target_compile_definitions(fuzz_record_source_mdb PRIVATE RECORD_SOURCE_MAGIC_MDB)
target_compile_definitions(fuzz_record_source_sqlite PRIVATE RECORD_SOURCE_MAGIC_SQLITE)
if(NOT ZANTO_FUZZ)
  set_tests_properties(fuzz_record_source_mdb fuzz_record_source_sqlite
    PROPERTIES FIXTURES_REQUIRED record_source_files)
endif()
