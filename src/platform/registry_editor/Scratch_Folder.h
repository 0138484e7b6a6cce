#pragma once

#include <string>
#include <string_view>

// A folder of the user's own for the registry editor's export file: made in the temporary-files
// folder under a name nobody can guess, writable by the user alone, and removed with everything
// in it when the object goes.
class Scratch_Folder
{
public:
    Scratch_Folder();
    ~Scratch_Folder();
    Scratch_Folder(const Scratch_Folder &) = delete;
    Scratch_Folder &operator=(const Scratch_Folder &) = delete;

    /** False when the folder could not be made; the paths are then "". */
    bool Made() const { return !m_path.empty(); }
    /** The folder (GBK), without a trailing separator. */
    const std::string &Path() const { return m_path; }
    /** A file in the folder (GBK). */
    std::string File(std::string_view name) const;

private:
    std::string m_path;
};
