# The registry editor's export and import on the desktop settings database (runs dconf).
add_library(zanto_platform_registry_editor STATIC ${CMAKE_CURRENT_LIST_DIR}/Registry_Editor.cpp)
target_link_libraries(zanto_platform_registry_editor PUBLIC zanto_platform)
