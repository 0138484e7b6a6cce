# Windows program files with and without a version resource, made at build time with the
# mingw-w64 resource compiler and C compiler for both 32-bit and 64-bit targets.
set(version_info_data ${CMAKE_CURRENT_SOURCE_DIR}/data/version_info)
set(version_info_fixtures ${CMAKE_BINARY_DIR}/fixtures/version_info)
set(version_info_outputs)
set(version_info_tools_found TRUE)
foreach(target i686 x86_64)
  find_program(ZANTO_MINGW_WINDRES_${target} ${target}-w64-mingw32-windres)
  find_program(ZANTO_MINGW_GCC_${target} ${target}-w64-mingw32-gcc)
  if(NOT ZANTO_MINGW_WINDRES_${target} OR NOT ZANTO_MINGW_GCC_${target})
    set(version_info_tools_found FALSE)
  endif()
endforeach()

# zanto_make_pe(TARGET i686|x86_64 NAME file-name [SCRIPT version.rc])
function(zanto_make_pe)
  cmake_parse_arguments(P "" "TARGET;NAME;SCRIPT" "" ${ARGN})
  set(windres ${ZANTO_MINGW_WINDRES_${P_TARGET}})
  set(gcc ${ZANTO_MINGW_GCC_${P_TARGET}})
  # 32-bit symbols carry a leading underscore.
  set(entry start)
  if(P_TARGET STREQUAL "i686")
    set(entry _start)
  endif()
  set(output ${version_info_fixtures}/${P_NAME})
  set(objects)
  set(commands)
  set(sources ${version_info_data}/program.c)
  if(P_SCRIPT)
    set(object ${CMAKE_CURRENT_BINARY_DIR}/${P_NAME}.res.o)
    set(objects ${object})
    list(APPEND sources ${version_info_data}/${P_SCRIPT})
    set(commands COMMAND ${windres} -O coff -o ${object} ${version_info_data}/${P_SCRIPT})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${version_info_fixtures}
    ${commands}
    COMMAND ${gcc} -nostdlib -s -Wl,--entry=${entry} -o ${output} ${version_info_data}/program.c ${objects}
    DEPENDS ${sources}
    COMMENT "Making test program ${P_NAME}"
    VERBATIM)
  set(version_info_outputs ${version_info_outputs} ${output} PARENT_SCOPE)
endfunction()

if(version_info_tools_found)
  foreach(target i686 x86_64)
    zanto_make_pe(TARGET ${target} NAME strings-${target}.exe SCRIPT strings.rc)
    zanto_make_pe(TARGET ${target} NAME plain-${target}.exe)
  endforeach()
  zanto_make_pe(TARGET x86_64 NAME no_translation-x86_64.exe SCRIPT no_translation.rc)
  zanto_make_pe(TARGET i686 NAME empty_values-i686.exe SCRIPT empty_values.rc)
else()
  message(WARNING "mingw-w64 tools missing (scripts/packages/sysplat.txt): version resource tests are skipped")
endif()
add_custom_target(version_info_fixtures ALL DEPENDS ${version_info_outputs})

zanto_add_test(test_version_info
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Version_Info_Test.cpp
  LIBS zanto_platform_version_info
  ENV ZANTO_PE_FIXTURES=${version_info_fixtures})
if(TARGET test_version_info)
  add_dependencies(test_version_info version_info_fixtures)
endif()

zanto_add_fuzzer(fuzz_version_info
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Version_Info_Fuzz.cpp
  LIBS zanto_platform_version_info
  CORPUS ${version_info_fixtures})
add_dependencies(fuzz_version_info version_info_fixtures)
