#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QByteArray>

// What a data file held when it was read, so that a write over it can first tell whether another
// program changed it since. Told by size and content, never by time alone. A missing file counts
// as empty (a File_Lock creates the file it locks); a file that cannot be read whole has no
// version and matches nothing, so nothing is ever written over what was not read.
class File_Version
{
public:
    /** The version of what a read gave; nothing read means the file could not be read. */
    static File_Version Of(const std::optional<std::string> &bytes);
    static File_Version Of_Bytes(std::string_view bytes);
    /** The file's version now: read whole within limit (missing counts as empty). */
    static File_Version Now(std::string_view path, size_t limit);

    /** Whether the file at path still holds what this version describes. */
    bool Matches_File(std::string_view path, size_t limit) const { return Now(path, limit) == *this; }
    bool Readable() const { return m_readable; }
    bool operator==(const File_Version &other) const;

private:
    bool m_readable = false;
    size_t m_size = 0;
    QByteArray m_digest;
};

/** A file read whole with the version it was read at. */
struct Versioned_Read
{
    std::optional<std::string> bytes; // nothing when the file exists but could not be read whole
    File_Version version;
};

/** Reads the file whole within limit; a missing file reads as empty. */
Versioned_Read Read_Versioned(std::string_view path, size_t limit);
