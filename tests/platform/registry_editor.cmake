# The settings part re-runs this executable inside a private session bus (dbus-run-session).
zanto_add_test(test_registry_editor
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/Registry_Editor_Test.cpp
  LIBS zanto_platform_registry_editor)
target_include_directories(test_registry_editor PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
