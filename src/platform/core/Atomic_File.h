#pragma once

#include <QSaveFile>

#include <string_view>

// A file written piece by piece that appears whole or not at all: the pieces go to a temporary
// file beside it, which replaces the file only on Commit. Dropped uncommitted, nothing changes.
class Atomic_File
{
public:
    /** Starts writing the file at the GBK path; Write and Commit fail when it cannot be created. */
    explicit Atomic_File(std::string_view path);

    bool Write(std::string_view bytes);
    /** Replaces the file with everything written; false (file unchanged) when any step failed. */
    bool Commit();

private:
    QSaveFile m_file;
    bool m_ok;
};
