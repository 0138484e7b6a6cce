# Version resources of Windows program files, read by our own PE reader.
add_library(zanto_platform_version_info STATIC ${CMAKE_CURRENT_LIST_DIR}/Version_Info.cpp)
target_link_libraries(zanto_platform_version_info PUBLIC zanto_platform)
