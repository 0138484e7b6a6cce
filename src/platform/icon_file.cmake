# zanto_platform_icon_file: .ico files and the desktop's pictures of files (Qt Gui, no widgets).
add_library(zanto_platform_icon_file STATIC ${CMAKE_CURRENT_LIST_DIR}/Icon_File.cpp ${CMAKE_CURRENT_LIST_DIR}/Executable_Icon.cpp)
target_link_libraries(zanto_platform_icon_file PUBLIC zanto_platform Qt6::Gui)
