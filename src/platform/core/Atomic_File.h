#pragma once

#include <filesystem>
#include <string_view>

// A file written piece by piece that appears whole or not at all: the pieces go to a file of
// the same folder that has no name until Commit gives it the file's name. Where the file system
// has no unnamed files, the pieces go to a named temporary file of this process, which the next
// write into that folder removes if this process was killed before removing it itself.
// Dropped uncommitted, nothing changes.
class Atomic_File
{
public:
    /** Starts writing the file at the GBK path; Write and Commit fail when it cannot be created. */
    explicit Atomic_File(std::string_view path);
    ~Atomic_File();
    Atomic_File(const Atomic_File &) = delete;
    Atomic_File &operator=(const Atomic_File &) = delete;

    bool Write(std::string_view bytes);
    /** Replaces the file with everything written; false (file unchanged) when any step failed. */
    bool Commit();

private:
    void Drop();

    std::filesystem::path m_target;
    std::filesystem::path m_named; // the named temporary file; empty while the file has no name
    int m_fd = -1;
    bool m_ok = false;
};
