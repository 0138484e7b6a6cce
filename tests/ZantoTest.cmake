find_package(GTest REQUIRED)
# The interpreter of every Python helper and generator the tests run (never "python3" from PATH).
# What CMake finds may be a version manager's stand-in, which on a busy machine takes seconds to
# start the interpreter it stands for: the tests run that interpreter itself.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(COMMAND ${Python3_EXECUTABLE} -c "import sys; print(sys.executable)"
  OUTPUT_VARIABLE ZANTO_PYTHON OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE python_found)
if(NOT python_found EQUAL 0 OR NOT IS_ABSOLUTE "${ZANTO_PYTHON}" OR NOT EXISTS "${ZANTO_PYTHON}")
  set(ZANTO_PYTHON ${Python3_EXECUTABLE})
endif()

# How long a test may run before CTest ends it, in seconds: a few times what it takes on a quiet
# machine, so that it holds on a busy one and a hang ends in minutes. A test that takes longer
# than a few seconds when quiet names its own TIMEOUT.
set(ZANTO_TEST_TIMEOUT 120)

# The tests without windows, label "sanitize": scripts/fuzz.sh builds them (target sanitizer_tests)
# in its tree with -DZANTO_SANITIZE=ON and runs them there. Mostly tests of libraries that the
# fuzzers build there anyway, to keep the test command short. Not among them: the tests that need
# the mail servers (root and a fixture of their own) or preload a library of their own, and the
# diary's, whose library is mostly windows.
set(ZANTO_SANITIZER_TESTS
  test_platform_core test_archive test_rtf test_rtf_plain_text test_cn_calendar test_http test_icon_file
  test_picture test_processes test_version_info test_mail_parse test_mail_without_engine
  test_common test_catalog test_process_state test_shell_link
  test_reminder_files test_reminder_engine test_calendar_logic
  test_webtools test_account_table test_contact_list)
add_custom_target(sanitizer_tests)

# zanto_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=VALUE ...] [LABELS l] [TIMEOUT seconds])
# One executable per test file group, run headless by CTest.
# The program finds its modules and its search program beside its executable only; a test's
# executable finds them through links, in its folder, to the ones staged in the program folder.
function(zanto_link_program_files folder)
  file(MAKE_DIRECTORY ${folder})
  foreach(file libzanto_mail_engine.so libzanto_sound_engine.so libzanto_html_engine.so zanto-search zanto-picture)
    file(CREATE_LINK ${ZANTO_PROGRAM_DIR}/${file} ${folder}/${file} SYMBOLIC)
  endforeach()
endfunction()

function(zanto_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;ENV;LABELS;PROPERTIES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT ${ZANTO_TEST_TIMEOUT})
  endif()
  zanto_link_program_files(${CMAKE_CURRENT_BINARY_DIR})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zanto_config zanto_test_support ${T_LIBS} GTest::gtest Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;ZANTO_SOURCE_DIR=${CMAKE_SOURCE_DIR};${T_ENV}"
    TIMEOUT ${T_TIMEOUT})
  if(name IN_LIST ZANTO_SANITIZER_TESTS)
    list(APPEND T_LABELS sanitize)
    add_dependencies(sanitizer_tests ${name})
  endif()
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# zanto_add_fuzzer(NAME SOURCES a.cpp LIBS lib1 [CORPUS folder] [TIMEOUT seconds])
# The sources define LLVMFuzzerTestOneInput. In the fuzzing build (-DZANTO_FUZZ=ON, clang) this
# is a libFuzzer target that scripts/fuzz.sh runs; in the normal build the same entry point runs
# over the corpus files and a fixed set of mutated inputs as an ordinary test.
function(zanto_add_fuzzer name)
  cmake_parse_arguments(F "" "CORPUS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT ${ZANTO_TEST_TIMEOUT})
  endif()
  if(ZANTO_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE zanto_config ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
    add_dependencies(fuzzers ${name})
    zanto_link_program_files(${CMAKE_BINARY_DIR}/fuzzers)
    if(F_CORPUS)
      file(WRITE ${CMAKE_BINARY_DIR}/fuzzers/${name}.corpus ${F_CORPUS})
    endif()
  else()
    add_executable(${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/Fuzz_Replay.cpp)
    target_link_libraries(${name} PRIVATE zanto_config ${F_LIBS})
    add_test(NAME ${name} COMMAND ${name} ${F_CORPUS})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${F_TIMEOUT})
  endif()
endfunction()

# zanto_add_generated_check(NAME GENERATOR script.py COMMITTED file [ARGS a b ...])
# A committed generated file cannot drift from its generator: the test runs the generator into
# the build folder (the output path is its last argument) and compares the result byte for byte.
function(zanto_add_generated_check name)
  cmake_parse_arguments(G "" "GENERATOR;COMMITTED" "ARGS" ${ARGN})
  get_filename_component(file_name ${G_COMMITTED} NAME)
  set(fresh ${CMAKE_CURRENT_BINARY_DIR}/${name}/${file_name})
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${ZANTO_PYTHON} -DGENERATOR=${G_GENERATOR} "-DARGS=${G_ARGS}"
            -DFRESH=${fresh} -DCOMMITTED=${G_COMMITTED} -P ${CMAKE_SOURCE_DIR}/tests/Check_Generated_File.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ZANTO_TEST_TIMEOUT})
endfunction()
