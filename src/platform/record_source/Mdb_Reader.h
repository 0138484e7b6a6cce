#pragma once

#include <string>

// Reading an Access file with libmdb. These run inside the child process of Isolated_Job:
// they write their results to fd as Isolated_Job texts (UTF-8) and return false on failure.
namespace Mdb_Reader {

/** Whether the library opens the file. */
bool Can_Open(const std::string &file);

/** Writes the name of every plain table, in the catalog's order. */
bool Write_Table_Names(const std::string &file, int fd);

/** Writes the table's field count (in decimal), its field names, then every value row by row. */
bool Write_Table(const std::string &file, const std::string &name, int fd);

} // namespace Mdb_Reader
