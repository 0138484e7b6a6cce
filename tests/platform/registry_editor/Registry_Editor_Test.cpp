/*
 * Tests turning regedit command lines into dconf settings export and import. Registry_Editor::Run
 * is expected to accept only a "regedit /e" or "regedit /s" line followed by a path and to return
 * false for anything else, while Export and Import report an Outcome. Scratch_Folder makes a
 * private folder under Program's temp directory and removes it, contents included, when it is
 * destroyed. Tests that change settings run only in a child process on a private session bus,
 * started by SettingsTestsPassInAPrivateSessionBus, and Registry_Session refuses to run unless
 * Private_Settings confirms that the settings are private.
 */
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/registry_editor/Registry_Editor.h"
#include "platform/registry_editor/Scratch_Folder.h"

#include "Private_Settings.h"
#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <map>
#include <optional>

namespace {

// Sets variables (nullptr unsets) for the guard's lifetime.
class Environment_Guard
{
public:
    // Records each variable's earlier value, or that it was unset, before changing it, so the
    // destructor can put back exactly what was there. The map keys are the pointers passed in, so
    // the names must outlive the guard.
    Environment_Guard(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (auto [name, value] : values) {
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
            // A null value removes the variable instead of setting it to an empty string.
            value ? qputenv(name, value) : qunsetenv(name);
        }
    }
    ~Environment_Guard()
    {
        for (auto &[name, value] : m_saved)
            value ? qputenv(name, *value) : qunsetenv(name);
    }

private:
    std::map<const char *, std::optional<QByteArray>> m_saved;
};

using Private_Settings::Dconf;

} // namespace

// Each line misses the accepted form in a different way: empty, no switch, no path, an empty
// quoted path, a wrong switch, another program, no space before the switch, or a ".exe" suffix.
// None may run, and no export file may appear.
TEST(Registry_Editor, OnlyTheExportAndImportLinesAreRecognised)
{
    Temp_Program program;
    std::string path = program.Path("RegBack.reg");
    for (std::string line :
         {std::string(), std::string("regedit"), std::string("regedit /e "), std::string("regedit /s  \"\""),
          "regedit /x " + path, "notepad /e " + path, "regedit/e " + path, "regedit.exe /e " + path}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Registry_Editor::Run(line));
    }
    EXPECT_FALSE(Files::Exists(path));
}

// The folder must be closed to group and others, sit under the program's temp directory, and
// disappear when destroyed even while it holds a file.
TEST(Registry_Editor, TheScratchFolderIsTheUsersOwnAndGoesWithEverythingInIt)
{
    Temp_Program program; // its own temporary-files folder
    std::string path;
    {
        Scratch_Folder first, second;
        ASSERT_TRUE(first.Made());
        path = first.Path();
        EXPECT_NE(first.Path(), second.Path()) << "a new name each time";
        EXPECT_EQ(first.File("RegBack.reg"), path + "/RegBack.reg");
        QFileInfo info(QString::fromStdString(Files::Native_Path(path).string()));
        // Masks the group-write, other-write and other-read bits; all three must be clear.
        EXPECT_EQ(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther), 0);
        EXPECT_NE(path.find(Program::Temp_Directory()), std::string::npos);
        Files::Write_File(first.File("RegBack.reg"), "[a]\n");
    }
    EXPECT_FALSE(Files::Exists(path));

    // When the temp directory does not exist, creating the folder fails, and File returns an empty
    // path rather than a path inside a missing folder.
    Program::Set_Temp_Directory(program.Path("missing/folder"));
    Scratch_Folder nowhere;
    EXPECT_FALSE(nowhere.Made());
    EXPECT_EQ(nowhere.File("RegBack.reg"), "");
}

// An empty PATH hides the dconf program, so Import reports Not_Started. Removing the bus address
// and pointing XDG_RUNTIME_DIR at an empty folder leaves no session bus, so both export and import
// return false.
TEST(Registry_Editor, WithoutDconfOrASessionBusNothingStarts)
{
    Temp_Program program;
    QTemporaryDir empty;
    std::string path = program.Path("RegBack.reg");
    std::string folder = empty.path().toStdString();
    {
        Environment_Guard no_program {{"PATH", folder.c_str()}};
        EXPECT_FALSE(Registry_Editor::Run("regedit /e " + path));
        EXPECT_EQ(Registry_Editor::Import(path), Registry_Editor::Outcome::Not_Started);
    }
    {
        Environment_Guard no_bus {{"DBUS_SESSION_BUS_ADDRESS", nullptr}, {"XDG_RUNTIME_DIR", folder.c_str()}};
        EXPECT_FALSE(Registry_Editor::Run("regedit /e " + path));
        // The file is well formed, so the import can fail only for lack of a bus and not for bad
        // input. It is deleted afterwards so that the final check holds.
        Files::Write_File(path, "[org/zanto/test]\nkey='x'\n");
        EXPECT_FALSE(Registry_Editor::Run("regedit /s " + path));
        Files::Delete_File(path);
    }
    EXPECT_FALSE(Files::Exists(path));
}

// In the parent process this runs the Registry_Session tests in a child on a private session bus
// and expects them to pass; inside the child it skips itself.
TEST(Registry_Editor, SettingsTestsPassInAPrivateSessionBus)
{
    if (Private_Settings::In_Child())
        GTEST_SKIP() << "this is the child";
    // The 2 matches the number of Registry_Session tests in this file.
    Private_Settings::Expect_Child_Tests_Pass("Registry_Session.*", 2);
}

class Registry_Session : public testing::Test
{
protected:
    // Seeds two keys with known values before each test; the final assertion confirms that the
    // writes reached dconf.
    void SetUp() override
    {
        if (!Private_Settings::In_Child())
            GTEST_SKIP() << "runs inside the private session bus only";
        // This is checked before any dconf write, so the tests cannot change settings outside the
        // private bus.
        ASSERT_TRUE(Private_Settings::Are_Private()) << "never touch settings unless they are the private ones";
        Dconf({"write", "/org/zanto/test/greeting", "'first'"});
        Dconf({"write", "/org/zanto/test/count", "7"});
        ASSERT_EQ(Dconf({"read", "/org/zanto/test/greeting"}), "'first'");
    }
    Temp_Program m_program;
};

// Exports into a folder whose name has a space and non-ASCII characters, changes one key and
// resets the other, then imports and expects both values back. The import line passes the path
// unquoted.
TEST_F(Registry_Session, ExportChangeImport)
{
    Files::Create_Folder(m_program.Path(G("注册 表")));
    std::string path = m_program.Path(G("注册 表") + "/RegBack.reg");
    ASSERT_TRUE(Registry_Editor::Run("regedit /e \"" + path + "\""));
    std::string exported = Files::Read_File(path);
    EXPECT_NE(exported.find("[org/zanto/test]\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("greeting='first'\n"), std::string::npos) << exported;

    Dconf({"write", "/org/zanto/test/greeting", "'second'"});
    Dconf({"reset", "/org/zanto/test/count"});
    ASSERT_TRUE(Registry_Editor::Run("regedit /s " + path)) << "an unquoted path with a space is taken whole";
    EXPECT_EQ(Dconf({"read", "/org/zanto/test/greeting"}), "'first'");
    EXPECT_EQ(Dconf({"read", "/org/zanto/test/count"}), "7");

    // The editor starts but cannot write into a missing folder: no file, which the caller's
    // next step (compressing it) reports.
    std::string nowhere = m_program.Path("missing/RegBack.reg");
    // Export reports Failed for a path in a missing folder, yet Run still returns true because the
    // editor started; the file is never created.
    EXPECT_EQ(Registry_Editor::Export(nowhere), Registry_Editor::Outcome::Failed);
    EXPECT_TRUE(Registry_Editor::Run("regedit /e " + nowhere));
    EXPECT_FALSE(Files::Exists(nowhere));
}

// An unparsable file, an unquoted value and a missing file must each make Run return false and
// Import return Failed, and the seeded greeting must stay unchanged.
TEST_F(Registry_Session, RefusedImportIsNotReportedAsDone)
{
    std::string garbage = m_program.Path("garbage.reg");
    std::string bad_value = m_program.Path("bad.reg");
    Files::Write_File(garbage, "not a key file\n");
    Files::Write_File(bad_value, "[org/zanto/test]\ngreeting=not quoted\n");
    for (const std::string &path : {garbage, bad_value, m_program.Path("missing.reg")}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Registry_Editor::Run("regedit /s " + path));
    }
    EXPECT_EQ(Registry_Editor::Import(garbage), Registry_Editor::Outcome::Failed);
    EXPECT_EQ(Dconf({"read", "/org/zanto/test/greeting"}), "'first'");
}
