# The SHA-256 of a module file, recorded at build time into the library that loads it, so that a
# module changed after the build (cut short, zero-filled by an interrupted copy, copied over by
# another build) is refused before it is loaded.
#
# zanto_record_module_digest(<library> <module target> <symbol>) adds to <library> a source that
# defines `extern const char <symbol>[]`, the module file's digest in 64 lowercase hex digits.
# Run as a script (cmake -P) with MODULE, SYMBOL and OUTPUT, it writes that source.
if(CMAKE_SCRIPT_MODE_FILE)
  file(SHA256 ${MODULE} digest)
  file(WRITE ${OUTPUT}.new "// Written at build time: the digest of ${MODULE}.\n"
                           "extern const char ${SYMBOL}[];\n"
                           "const char ${SYMBOL}[] = \"${digest}\";\n")
  file(RENAME ${OUTPUT}.new ${OUTPUT})
  return()
endif()

set(ZANTO_MODULE_DIGEST_SCRIPT ${CMAKE_CURRENT_LIST_FILE} CACHE INTERNAL "")

function(zanto_record_module_digest library module symbol)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DMODULE=$<TARGET_FILE:${module}> -DSYMBOL=${symbol} -DOUTPUT=${source}
            -P ${ZANTO_MODULE_DIGEST_SCRIPT}
    DEPENDS ${module} ${ZANTO_MODULE_DIGEST_SCRIPT}
    COMMENT "Recording the digest of ${module}")
  target_sources(${library} PRIVATE ${source})
endfunction()
