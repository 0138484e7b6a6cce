#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

/**
 * A temporary folder of this test process's own inside $TMPDIR, made $TMPDIR while the object
 * lives and removed with everything in it at the end: what a child leaves there when it ends
 * without cleaning up (a death test's child, a program a test starts and that leaves through
 * _Exit) goes with it. Made before anything asks for the temporary folder (first in main).
 */
class Own_Temporary_Folder
{
public:
    Own_Temporary_Folder()
    {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "zanto-test-XXXXXX").string();
        if (error || !::mkdtemp(pattern.data()))
            return; // the tests run in $TMPDIR as it is
        m_folder = pattern;
        ::setenv("TMPDIR", m_folder.c_str(), 1);
    }
    ~Own_Temporary_Folder()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    Own_Temporary_Folder(const Own_Temporary_Folder &) = delete;
    Own_Temporary_Folder &operator=(const Own_Temporary_Folder &) = delete;

private:
    std::string m_folder;
};
