# Zip archives through libzip: compress a file or a folder's content, extract safely.
# (pkg-config: Debian's libzip CMake package wants the zipcmp tools installed as well.)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET GLOBAL libzip)
add_library(zanto_platform_archive STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Archive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Archive_Extract.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Archive_Names.cpp)
target_link_libraries(zanto_platform_archive PUBLIC zanto_platform PRIVATE PkgConfig::LIBZIP)
