#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/registry_editor/Registry_Editor.h"
#include "platform/registry_editor/Scratch_Folder.h"

#include "Temp_Program.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <optional>

// The settings tests run in a child of this executable inside a private session bus, whose
// settings service keeps its database in a private configuration folder: the real user's
// settings are never read or written. The child is marked by this variable, set to its
// private configuration folder.
namespace {

constexpr const char *session_marker = "ZANTO_TEST_PRIVATE_SETTINGS";

bool In_Private_Session()
{
    return qEnvironmentVariableIsSet(session_marker);
}

// Sets variables (nullptr unsets) for the guard's lifetime.
class Environment_Guard
{
public:
    Environment_Guard(std::initializer_list<std::pair<const char *, const char *>> values)
    {
        for (auto [name, value] : values) {
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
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

std::string Dconf(const QStringList &arguments)
{
    QProcess process;
    process.start("dconf", arguments);
    process.waitForFinished();
    return process.readAllStandardOutput().trimmed().toStdString();
}

} // namespace

TEST(Registry_Editor, OnlyTheExportAndImportLinesAreRecognised)
{
    Temp_Program program;
    std::string path = program.Path("RegBack.reg");
    for (std::string line : {std::string(), std::string("regedit"), std::string("regedit /e "), std::string("regedit /s  \"\""),
                             "regedit /x " + path, "notepad /e " + path, "regedit/e " + path, "regedit.exe /e " + path}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Registry_Editor::Run(line));
    }
    EXPECT_FALSE(Files::Exists(path));
}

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
        EXPECT_EQ(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther | QFileDevice::ReadOther), 0);
        EXPECT_NE(path.find(Program::Temp_Directory()), std::string::npos);
        Files::Write_File(first.File("RegBack.reg"), "[a]\n");
    }
    EXPECT_FALSE(Files::Exists(path));

    Program::Set_Temp_Directory(program.Path("missing/folder"));
    Scratch_Folder nowhere;
    EXPECT_FALSE(nowhere.Made());
    EXPECT_EQ(nowhere.File("RegBack.reg"), "");
}

TEST(Registry_Editor, WithoutDconfOrASessionBusNothingStarts)
{
    Temp_Program program;
    QTemporaryDir empty;
    std::string path = program.Path("RegBack.reg");
    std::string folder = empty.path().toStdString();
    {
        Environment_Guard no_program{{"PATH", folder.c_str()}};
        EXPECT_FALSE(Registry_Editor::Run("regedit /e " + path));
        EXPECT_EQ(Registry_Editor::Import(path), Registry_Editor::Outcome::Not_Started);
    }
    {
        Environment_Guard no_bus{{"DBUS_SESSION_BUS_ADDRESS", nullptr}, {"XDG_RUNTIME_DIR", folder.c_str()}};
        EXPECT_FALSE(Registry_Editor::Run("regedit /e " + path));
        Files::Write_File(path, "[org/zanto/test]\nkey='x'\n");
        EXPECT_FALSE(Registry_Editor::Run("regedit /s " + path));
        Files::Delete_File(path);
    }
    EXPECT_FALSE(Files::Exists(path));
}

TEST(Registry_Editor, SettingsTestsPassInAPrivateSessionBus)
{
    if (In_Private_Session())
        GTEST_SKIP() << "this is the child";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir folders(root.path());
    for (const char *name : {"home", "config", "data", "cache", "runtime"})
        ASSERT_TRUE(folders.mkpath(name));
    QFile::setPermissions(folders.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The bus starts the settings service with the bus's own environment, so the private
    // folders are set before the bus starts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("HOME", folders.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
    environment.insert("XDG_DATA_HOME", folders.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
    environment.insert("XDG_RUNTIME_DIR", folders.filePath("runtime"));
    environment.insert(session_marker, folders.filePath("config"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("dbus-run-session", {"--", QCoreApplication::applicationFilePath(), "--gtest_filter=Registry_Session.*"});
    ASSERT_TRUE(child.waitForStarted()) << "dbus-run-session is missing";
    ASSERT_TRUE(child.waitForFinished(300000));
    QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << output.toStdString();
    EXPECT_TRUE(QFile::exists(folders.filePath("config/dconf/user"))) << "the private database was used";
}

class Registry_Session : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!In_Private_Session())
            GTEST_SKIP() << "runs inside the private session bus only";
        // Never touch settings unless they are the private ones.
        ASSERT_EQ(qgetenv("XDG_CONFIG_HOME"), qgetenv(session_marker));
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        Dconf({"write", "/org/zanto/test/greeting", "'first'"});
        Dconf({"write", "/org/zanto/test/count", "7"});
        ASSERT_EQ(Dconf({"read", "/org/zanto/test/greeting"}), "'first'");
    }
    Temp_Program m_program;
};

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
    EXPECT_EQ(Registry_Editor::Export(nowhere), Registry_Editor::Outcome::Failed);
    EXPECT_TRUE(Registry_Editor::Run("regedit /e " + nowhere));
    EXPECT_FALSE(Files::Exists(nowhere));
}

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
