# CD drives the kernel lists, their doors and the mount point of a disc.
add_library(zanto_platform_cd_drive STATIC ${CMAKE_CURRENT_LIST_DIR}/Cd_Drive.cpp)
target_link_libraries(zanto_platform_cd_drive PUBLIC zanto_platform)
