zanto_add_test(test_rtf SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Rtf_Test.cpp LIBS zanto_platform_rtf)
zanto_add_fuzzer(fuzz_rtf SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Rtf_Fuzz.cpp LIBS zanto_platform_rtf
  CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/rtf_corpus)
# Benchmark (prints figures; not run by CTest).
add_executable(bench_rtf ${CMAKE_CURRENT_SOURCE_DIR}/Rtf_Bench.cpp)
target_link_libraries(bench_rtf PRIVATE zanto_config zanto_platform_rtf)
