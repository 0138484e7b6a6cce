# zanto_platform_record_source: database files as tables of records for the database browser.
# Access files are read through mdbtools' libmdb, SQLite files read and written through libsqlite3.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBMDB REQUIRED IMPORTED_TARGET libmdb)
find_package(SQLite3 REQUIRED)

add_library(zanto_platform_record_source STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Record_Source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Record_Table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Like_Pattern.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mdb_Record_Source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mdb_Reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Isolated_Job.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sqlite_Record_Source.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Sqlite_Column_Type.cpp)
target_link_libraries(zanto_platform_record_source
  PUBLIC zanto_platform
  PRIVATE PkgConfig::LIBMDB SQLite::SQLite3)
