#pragma once

#include <string>
#include <string_view>
#include <vector>

// The table operations windows use. All act on the current database: the file opened last and
// not yet closed. Opening a file that is already open makes it current again with its position,
// so windows that open the same file share one current record. UI thread only.
namespace Table_Database {

/** Opens the file and makes it current; false when it does not exist or cannot be read. */
bool Open_Database(std::string_view path);
/** Closes that file; the file opened before it becomes current again. */
void Close_Database(std::string_view path);

/** The number of records, marked ones included, until they are purged. */
int Record_Count();
void Go_First_Record();
void Skip_Records(int n);
/** Positions on record n (1-based); any other n leaves no record current. */
void Go_To_Record(int n);
/** The named field of the current record; "" when there is no current record or no such field. */
std::string Read_Field(std::string_view field_name);

/** False when there is no current database or its file is damaged: it is then never written. */
bool Is_Writable();

/** Adds a record after the last one (values in field order, each cut to its field's width at a whole character). */
bool Append_Record(const std::vector<std::string> &values);
/** Overwrites the current record. */
bool Replace_Record(const std::vector<std::string> &values);
/** Marks the current record as deleted. */
bool Delete_Record();
/** Removes the marked records; the records after them move up. */
bool Purge_Deleted_Records();

} // namespace Table_Database
