/*
 * Gives one test its own program, temp and config folders under a QTemporaryDir and points Program
 * at them. The Qt paths are converted through Codec::From_Unicode first. The destructor body
 * resets all three to empty strings before the member QTemporaryDir is destroyed. Path, Write and
 * Read work relative to the program folder.
 */
#include "Temp_Program.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <QDir>

Temp_Program::Temp_Program()
{
    QDir root(m_root.path());
    root.mkpath("program");
    root.mkpath("temp");
    root.mkpath("config");
    Program::Set_Directory(Codec::From_Unicode(root.filePath("program")));
    Program::Set_Temp_Directory(Codec::From_Unicode(root.filePath("temp")));
    Program::Set_Config_Home(Codec::From_Unicode(root.filePath("config")));
}

Temp_Program::~Temp_Program()
{
    Program::Set_Directory("");
    Program::Set_Temp_Directory("");
    Program::Set_Config_Home("");
}

std::string Temp_Program::Directory() const { return Program::Directory(); }

std::string Temp_Program::Path(const std::string &relative) const { return Directory() + "/" + relative; }

void Temp_Program::Write(const std::string &relative, const std::string &bytes) const
{
    std::string path = Path(relative);
    // Parent folders are created first, so a relative path such as "a/b/c.txt" works in an empty
    // program folder.
    Files::Create_Folder(Files::From_Native(Files::Native_Path(path).parent_path()));
    Files::Write_File(path, bytes);
}

std::string Temp_Program::Read(const std::string &relative) const { return Files::Read_File(Path(relative)); }

std::string Source_Directory()
{
    // Without ZANTO_SOURCE_DIR the current working folder stands for the source tree.
    const char *dir = std::getenv("ZANTO_SOURCE_DIR");
    return dir ? dir : ".";
}
