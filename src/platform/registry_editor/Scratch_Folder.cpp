#include "platform/registry_editor/Scratch_Folder.h"

#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <cstdlib>
#include <filesystem>

Scratch_Folder::Scratch_Folder()
{
    // mkdtemp makes the folder with rights for its owner alone and fails rather than reuse a name.
    const std::string folder = Program::Temp_Directory(); // "": no folder could be had, not "/"
    std::string pattern = Files::Native_Path(folder).string() + "/zanto-XXXXXX";
    if (!folder.empty() && ::mkdtemp(pattern.data()))
        m_path = Files::From_Native(pattern);
}

Scratch_Folder::~Scratch_Folder()
{
    if (Made()) {
        std::error_code ignored;
        std::filesystem::remove_all(Files::Native_Path(m_path), ignored);
    }
}

std::string Scratch_Folder::File(std::string_view name) const
{
    return Made() ? Files::Join(m_path, name) : std::string();
}
