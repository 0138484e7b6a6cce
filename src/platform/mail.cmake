# zanto_platform_mail: POP3 and SMTP over vmime (TLS, MIME, charsets), HTTP over libcurl.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VMIME REQUIRED IMPORTED_TARGET vmime)
find_package(CURL REQUIRED)
add_library(zanto_platform_mail STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Mail.cpp ${CMAKE_CURRENT_LIST_DIR}/Mail_Vmime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pop3.cpp ${CMAKE_CURRENT_LIST_DIR}/Pop3_Parse.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Smtp.cpp ${CMAKE_CURRENT_LIST_DIR}/Http.cpp)
target_link_libraries(zanto_platform_mail PUBLIC zanto_platform PRIVATE PkgConfig::VMIME CURL::libcurl)
