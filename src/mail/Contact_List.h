#pragma once

#include "platform/core/File_Version.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mail sender's contacts and their file Email_List.xml (despite its name not XML): entries
// "1à" or "0à" followed by the address (GBK), joined by "⊙", no separator after the last one;
// an empty list is an empty file.

struct Contact
{
    std::string address; // GBK, as typed
    bool checked = false;
    bool operator==(const Contact &) const = default;
};

namespace Contact_List {

/** Files larger than this are not read: a list whose text would be larger is not written. */
constexpr size_t Max_File_Bytes = 4 * 1024 * 1024;

/** The contacts of a file's text: entries without "à" are skipped, a flag other than "1" is unchecked. */
std::vector<Contact> Parse(std::string_view text);

/** The file's text; every flag "0" unless keep_checks. */
std::string Format(const std::vector<Contact> &contacts, bool keep_checks);

/** The program directory followed by "/Email_List.xml". */
std::string File_Path();

// Damaged: the file is not exactly its contacts written with their checks (a note between the
// entries, text of another encoding, bytes after a zero byte): writing the list back would lose
// what the parser skipped. Its contacts are those that could be read.
enum class Load_Status { Read, Missing, Unreadable, Too_Large, Damaged };

struct Loaded
{
    Load_Status status = Load_Status::Missing;
    std::vector<Contact> contacts;
    /** The file as it was read (a missing file as empty); no version when it was not read whole. */
    File_Version version;
};

/** The file's contacts; a missing file is an empty list, one that cannot be read whole says so. */
Loaded Load(std::string_view path);

/**
 * Renames a damaged or too large file to a free name beside it that says so ("NAME.已损坏1",
 * "NAME.过大1", ...), so nothing rewrites it; the new path, or nothing when it stayed.
 */
std::optional<std::string> Keep_Aside(std::string_view path, Load_Status status);

/**
 * The list after both this list's changes (ours, from base) and another program's (theirs, from
 * base), by address: what either deleted goes, what either added stays; a check changed by this
 * list is this list's, any other the file's.
 */
std::vector<Contact> Merge(const std::vector<Contact> &base, const std::vector<Contact> &ours,
                           const std::vector<Contact> &theirs);

/** Writes the whole file at once (a new file renamed over the old one); false with the reason when it failed. */
bool Save(std::string_view path, const std::vector<Contact> &contacts, bool keep_checks, std::string *error = nullptr);

} // namespace Contact_List
