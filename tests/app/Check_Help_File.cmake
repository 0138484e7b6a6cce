# The help file that the main window's F1 opens is staged beside the executable and is a compiled
# help file holding the program's own pages.
if(NOT EXISTS "${HELP}")
  message(FATAL_ERROR "no help file at ${HELP}")
endif()
file(READ "${HELP}" magic LIMIT 4 HEX)
if(NOT magic STREQUAL "49545346") # "ITSF"
  message(FATAL_ERROR "${HELP} is not a compiled help file")
endif()
foreach(page index.html tools.html settings.html)
  file(STRINGS "${HELP}" found REGEX "${page}" LIMIT_COUNT 1)
  if(NOT found)
    message(FATAL_ERROR "the help file lacks ${page}")
  endif()
endforeach()
