#pragma once

#include <functional>
#include <string>
#include <vector>

class Record_Source;

// The export text of records: per record its number, a rule, one "name: value" line per field
// (names padded to 20 bytes), a rule and an empty line.
namespace Record_Export {

enum class Result { Written, Partial, Failed };

/**
 * Writes one record (index) or every record (-1) of records to path, whole or not at all.
 * Failed when a record cannot be read or the file not written; Partial when the file was found
 * damaged, so that records it holds were left out. During a long export keep_going runs every
 * 30 ms (the caller's events); false ends the export, failed.
 */
Result Write(Record_Source &records, const std::vector<std::string> &field_names, int index, const std::string &path,
             const std::function<bool()> &keep_going);

} // namespace Record_Export
