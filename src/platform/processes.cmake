# Process and module snapshots from /proc, and ending a process.
add_library(zanto_platform_processes STATIC ${CMAKE_CURRENT_LIST_DIR}/Processes.cpp)
target_link_libraries(zanto_platform_processes PUBLIC zanto_platform)
