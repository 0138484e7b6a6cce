find_package(GTest REQUIRED)

# zanto_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=VALUE ...] [LABELS l])
# One executable per test file group, run headless by CTest.
# The program finds its modules and its search program beside its executable only; a test's
# executable finds them through links, in its folder, to the ones staged in the program folder.
function(zanto_link_program_files folder)
  foreach(file libzanto_mail_engine.so libzanto_sound_engine.so libzanto_html_engine.so zanto-search)
    file(CREATE_LINK ${ZANTO_PROGRAM_DIR}/${file} ${folder}/${file} SYMBOLIC)
  endforeach()
endfunction()

function(zanto_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS;PROPERTIES" ${ARGN})
  zanto_link_program_files(${CMAKE_CURRENT_BINARY_DIR})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zanto_config zanto_test_support ${T_LIBS} GTest::gtest Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;ZANTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}"
    TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# zanto_add_fuzzer(NAME SOURCES a.cpp LIBS lib1 [CORPUS folder])
# The sources define LLVMFuzzerTestOneInput. In the fuzzing build (-DZANTO_FUZZ=ON, clang) this
# is a libFuzzer target that scripts/fuzz.sh runs; in the normal build the same entry point runs
# over the corpus files and a fixed set of mutated inputs as an ordinary test.
function(zanto_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  if(ZANTO_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE zanto_config ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${name})
    if(F_CORPUS)
      file(WRITE ${CMAKE_BINARY_DIR}/fuzzers/${name}.corpus ${F_CORPUS})
    endif()
  else()
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/Fuzz_Replay.cpp)
    target_link_libraries(${name} PRIVATE zanto_config ${F_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endif()
endfunction()

# zanto_add_generated_check(NAME GENERATOR script.py COMMITTED file [ARGS a b ...])
# A committed generated file cannot drift from its generator: the test runs the generator into
# the build folder (the output path is its last argument) and compares the result byte for byte.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(zanto_add_generated_check name)
  cmake_parse_arguments(G "" "GENERATOR;COMMITTED" "ARGS" ${ARGN})
  get_filename_component(file_name ${G_COMMITTED} NAME)
  set(fresh ${CMAKE_CURRENT_BINARY_DIR}/${name}/${file_name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DGENERATOR=${G_GENERATOR} "-DARGS=${G_ARGS}"
            -DFRESH=${fresh} -DCOMMITTED=${G_COMMITTED} -P ${CMAKE_SOURCE_DIR}/tests/Check_Generated_File.cmake)
endfunction()
