# zanto_platform_secret: remembered secrets in the desktop secret store (Secret Service) via QtKeychain.
find_package(Qt6Keychain REQUIRED)
add_library(zanto_platform_secret STATIC ${CMAKE_CURRENT_LIST_DIR}/Secret_Store.cpp)
target_link_libraries(zanto_platform_secret PUBLIC zanto_platform PRIVATE Qt6Keychain::Qt6Keychain)
