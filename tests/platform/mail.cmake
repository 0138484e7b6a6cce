# The real mail servers (Postfix and Dovecot on 127.0.0.1) as a CTest fixture: every test that
# needs them names FIXTURES_REQUIRED mail_servers and finds them through $ZANTO_MAIL_SERVERS.
set(ZANTO_MAIL_SERVERS_ENV ${CMAKE_BINARY_DIR}/mail-servers.env)
add_test(NAME mail_servers_start
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/mail/mail_servers.sh start ${ZANTO_MAIL_SERVERS_ENV})
set_tests_properties(mail_servers_start PROPERTIES FIXTURES_SETUP mail_servers TIMEOUT 120)
add_test(NAME mail_servers_stop
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/mail/mail_servers.sh stop ${ZANTO_MAIL_SERVERS_ENV})
set_tests_properties(mail_servers_stop PROPERTIES FIXTURES_CLEANUP mail_servers TIMEOUT 120)

add_library(zanto_mail_servers STATIC ${CMAKE_CURRENT_LIST_DIR}/Mail_Servers.cpp)
target_include_directories(zanto_mail_servers PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(zanto_mail_servers PUBLIC zanto_config zanto_platform_mail Qt6::Core)

add_executable(mail_delete_and_exit ${CMAKE_CURRENT_LIST_DIR}/Mail_Delete_And_Exit.cpp)
target_link_libraries(mail_delete_and_exit PRIVATE zanto_config zanto_mail_servers)

zanto_add_test(test_mail
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Mail_Test.cpp
  LIBS zanto_platform_mail zanto_mail_servers
  ENV ZANTO_MAIL_SERVERS=${CMAKE_BINARY_DIR}/mail-servers.env
  PROPERTIES FIXTURES_REQUIRED mail_servers RESOURCE_LOCK mail_servers)
target_compile_definitions(test_mail PRIVATE MAIL_DELETE_AND_EXIT="$<TARGET_FILE:mail_delete_and_exit>")
add_dependencies(test_mail mail_delete_and_exit)

zanto_add_test(test_mail_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Mail_Parse_Test.cpp
  LIBS zanto_platform_mail)

zanto_add_fuzzer(fuzz_mail_parse
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Mail_Parse_Fuzz.cpp
  LIBS zanto_platform_mail
  CORPUS ${CMAKE_CURRENT_LIST_DIR}/mail_parse_corpus)

zanto_add_test(test_http
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Http_Test.cpp
  LIBS zanto_platform_mail zanto_mail_servers)

zanto_add_test(test_mail_tls
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/Mail_Tls_Test.cpp
  LIBS zanto_platform_mail zanto_mail_servers
  ENV ZANTO_MAIL_SERVERS=${CMAKE_BINARY_DIR}/mail-servers.env
  PROPERTIES FIXTURES_REQUIRED mail_servers RESOURCE_LOCK mail_servers)
