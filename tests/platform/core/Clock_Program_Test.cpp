#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include "Temp_Program.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(Clock, SetClockAndCalendarParts)
{
    Clock::Set_Now(Clock::Make(2024, 2, 10, 23, 59, 30));
    QDateTime now = Clock::Now();
    EXPECT_EQ(Clock::Year(now), 2024);
    EXPECT_EQ(Clock::Weekday(now), 7) << "2024-02-10 is a Saturday";
    Clock::Advance(30);
    EXPECT_EQ(Clock::Day(Clock::Now()), 11);
    EXPECT_EQ(Clock::Weekday(Clock::Now()), 1) << "Sunday is 1";
    Clock::Set_Now({});
    EXPECT_GE(Clock::Year(Clock::Now()), 2024);

    EXPECT_EQ(Clock::Days_In_Month(2024, 2), 29);
    EXPECT_EQ(Clock::Days_In_Month(2023, 2), 28);
    EXPECT_EQ(Clock::Days_In_Month(2023, 13), 0);
    EXPECT_FALSE(Clock::Make(2023, 2, 29).isValid());
}

TEST(Clock, TextToDateTime)
{
    EXPECT_EQ(Clock::From_Text("2024-3-5"), Clock::Make(2024, 3, 5));
    EXPECT_EQ(Clock::From_Text("2024/03/05 7:08:09"), Clock::Make(2024, 3, 5, 7, 8, 9));
    EXPECT_EQ(Clock::From_Text(G("2024年3月5日")), Clock::Make(2024, 3, 5));
    EXPECT_FALSE(Clock::From_Text("2024-02-30").isValid());
    EXPECT_FALSE(Clock::From_Text("hello").isValid());
}

TEST(Program, RunsCommandLinesWithoutAShell)
{
    Temp_Program program;
    EXPECT_EQ(Program::Split_Command_Line("a 'b c' \"d \\\"e\" f\\ g"),
              (std::vector<std::string> {"a", "b c", "d \"e", "f g"}));
    for (const auto &[line, error] :
         {std::pair {"a 'open", "a ' quote is left open"}, {"a \"open", "a \" quote is left open"}}) {
        std::string why;
        EXPECT_EQ(Program::Split_Command_Line(line, &why), std::nullopt) << line;
        EXPECT_EQ(why, error);
    }

    std::string marker = program.Path("ran");
    EXPECT_TRUE(Program::Run("/bin/sh -c 'echo x > \"$0\"' " + Codec::To_Utf8(marker), true));
    EXPECT_TRUE(Files::Exists(marker));
    EXPECT_FALSE(Program::Run("/no/such/program", true));
    EXPECT_FALSE(Program::Run("", false));
    // A separator inside the text is not a shell operator.
    EXPECT_TRUE(Program::Run("/bin/echo safe; touch " + Codec::To_Utf8(program.Path("injected")), true));
    EXPECT_FALSE(Files::Exists(program.Path("injected")));
}

TEST(Program, FoldersCanBeSetByTests)
{
    {
        Temp_Program program;
        EXPECT_EQ(Program::Directory(), program.Directory());
        EXPECT_NE(Program::Temp_Directory().find("temp"), std::string::npos);
    }
    EXPECT_FALSE(Program::Directory().empty());
    EXPECT_NE(Program::Directory().back(), '/');
}

namespace {

/** Whether path is a real folder of this user's with rights for the user alone. */
bool Is_Private_Folder(const std::string &path)
{
    struct stat st = {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 0777) == 0700;
}

/** The id of a process that has ended. */
pid_t Ended_Process()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

/** TMPDIR set to a new folder while the object lives, and the program's folder decided anew. */
class Own_Tmpdir
{
public:
    Own_Tmpdir()
    {
        qputenv("TMPDIR", m_tmp.path().toUtf8());
        Program::Set_Temp_Directory("");
    }
    ~Own_Tmpdir()
    {
        if (m_saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_saved);
    }
    Own_Tmpdir(const Own_Tmpdir &) = delete;
    Own_Tmpdir &operator=(const Own_Tmpdir &) = delete;

    std::string Path() const { return m_tmp.path().toStdString(); }
    /** <tmp>/zanto-<uid>. */
    std::string Base() const { return Path() + "/zanto-" + std::to_string(::geteuid()); }

private:
    QByteArray m_saved = qgetenv("TMPDIR");
    QTemporaryDir m_tmp;
};

struct Helper_Run
{
    int code = -1;
    std::string output; // the folder it used
};

/** Runs temp_folder_user in mode, with TMPDIR set to tmpdir, in folder, after the command before it. */
Helper_Run Temp_Folder_User(const QString &mode, const QString &tmpdir, const QStringList &before = {},
                            const QString &folder = {})
{
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", tmpdir);
    helper.setProcessEnvironment(environment);
    helper.setWorkingDirectory(folder);
    QStringList arguments = before;
    arguments << TEMP_FOLDER_USER << mode;
    helper.start(arguments.takeFirst(), arguments);
    Helper_Run run;
    if (helper.waitForFinished(60000) && helper.exitStatus() == QProcess::NormalExit)
        run.code = helper.exitCode();
    run.output = helper.readAllStandardOutput().trimmed().toStdString();
    return run;
}

/** Whether a new PID namespace can be made here (not in every container or sandbox). */
bool Pid_Namespaces_Work()
{
    QProcess probe;
    probe.start("unshare", {"--pid", "--fork", "true"});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

// Temporary files lie in a folder of the process's own in <tmp>/zanto-<uid>, which only the user
// may enter; what ended runs left there goes, and a folder of that name that is not the user's own
// is never used.
TEST(Program, TemporaryFilesLieInAPrivateFolderOfTheProcess)
{
    const Own_Tmpdir tmp;
    const std::string base = tmp.Base();
    const std::string own = Program::Temp_Directory();
    EXPECT_EQ(own.rfind(base + "/" + std::to_string(::getpid()) + ".", 0), 0u) << own;
    EXPECT_TRUE(Is_Private_Folder(base));
    EXPECT_TRUE(Is_Private_Folder(own));
    EXPECT_EQ(Program::Temp_Directory(), own) << "one folder for the process";

    // Folders named by the process id alone, as an older version made them.
    const std::string ended = base + "/" + std::to_string(Ended_Process()), running = base + "/1",
                      other = base + "/notes";
    for (const std::string &folder : {ended, running, other})
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inner")));
    Files::Write_File(ended + "/inner/mail.body", "left by a killed run");
    Program::Remove_Temp_Leftovers();
    EXPECT_FALSE(Files::Exists(ended));
    for (const std::string &kept : {running, other, own})
        EXPECT_TRUE(Files::Exists(kept)) << kept;

    // Someone else's folder under that name (here a link to one, then one open to everybody).
    const std::string elsewhere = tmp.Path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(elsewhere)));
    ASSERT_EQ(::chmod(elsewhere.c_str(), 0700), 0); // private: only the link gives it away
    std::filesystem::remove_all(base);
    ASSERT_EQ(::symlink(elsewhere.c_str(), base.c_str()), 0);
    const std::string fallback = Program::Temp_Directory();
    EXPECT_EQ(fallback.rfind(base + "-", 0), 0u) << fallback;
    EXPECT_TRUE(Is_Private_Folder(fallback));
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing is made through the link";
    Program::Remove_Temp_Leftovers();
    EXPECT_TRUE(std::filesystem::exists(elsewhere)) << "a link is not followed";
    EXPECT_TRUE(std::filesystem::exists(fallback)) << "the folder in use is no leftover";
    std::filesystem::remove(base);
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(base.c_str(), 0777), 0);
    EXPECT_EQ(Program::Temp_Directory(), fallback);
    // A private folder of another user's (only root can give one away to show it).
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(base.c_str(), 0700), 0);
        ASSERT_EQ(::chown(base.c_str(), 4242, 4242), 0);
        EXPECT_EQ(Program::Temp_Directory(), fallback);
        EXPECT_TRUE(std::filesystem::is_empty(base)) << "nothing is made in another user's folder";
    }
}

// A run's folder is held while the run lives, in whichever PID namespace the run that clears
// leftovers is (a container or sandbox sharing <tmp>): it goes when the run ends through exit,
// or at the next clearing after the run was killed, and never while the run lives.
TEST(Program, ARunsTemporaryFolderGoesOnlyWhenNoRunningProcessHoldsIt)
{
    const Own_Tmpdir tmp;
    const QString tmpdir = QString::fromStdString(tmp.Path());
    const std::string own = Program::Temp_Directory();
    ASSERT_TRUE(Files::Write_File(own + "/mail.body", "a body being sent"));

    const Helper_Run killed = Temp_Folder_User("abandon", tmpdir);
    ASSERT_EQ(killed.code, 0);
    EXPECT_EQ(killed.output.rfind(tmp.Base() + "/", 0), 0u) << killed.output;
    EXPECT_TRUE(Files::Exists(killed.output + "/mail.body")) << "left behind by a killed run";
    const Helper_Run ended = Temp_Folder_User("exit", tmpdir);
    ASSERT_EQ(ended.code, 0);
    EXPECT_FALSE(ended.output.empty());
    EXPECT_FALSE(Files::Exists(ended.output)) << "removed at exit";

    if (Pid_Namespaces_Work()) {
        const Helper_Run other_namespace = Temp_Folder_User("sweep", tmpdir, {"unshare", "--pid", "--fork"});
        ASSERT_EQ(other_namespace.code, 0);
        EXPECT_EQ(Files::Read_File(own + "/mail.body"), "a body being sent")
            << "a run in another PID namespace left the live run's files alone";
        EXPECT_FALSE(Files::Exists(killed.output)) << "and cleared the killed run's";
    }
    ASSERT_EQ(Temp_Folder_User("sweep", tmpdir).code, 0);
    EXPECT_FALSE(Files::Exists(killed.output));
    EXPECT_EQ(Files::Read_File(own + "/mail.body"), "a body being sent");

    // The same for the folders made directly in <tmp> while <tmp>/zanto-<uid> cannot be used.
    ASSERT_EQ(::chmod(tmp.Base().c_str(), 0777), 0);
    const std::string fallback = Program::Temp_Directory();
    const Helper_Run killed_elsewhere = Temp_Folder_User("abandon", tmpdir);
    ASSERT_EQ(killed_elsewhere.code, 0);
    EXPECT_EQ(killed_elsewhere.output.rfind(tmp.Base() + "-", 0), 0u) << killed_elsewhere.output;
    EXPECT_TRUE(Files::Exists(killed_elsewhere.output + "/mail.body"));
    const Helper_Run ended_elsewhere = Temp_Folder_User("exit", tmpdir);
    ASSERT_EQ(ended_elsewhere.code, 0);
    EXPECT_EQ(ended_elsewhere.output.rfind(tmp.Base() + "-", 0), 0u) << ended_elsewhere.output;
    EXPECT_FALSE(Files::Exists(ended_elsewhere.output)) << "removed at exit";
    ASSERT_EQ(Temp_Folder_User("sweep", tmpdir).code, 0);
    EXPECT_FALSE(Files::Exists(killed_elsewhere.output)) << "found at the next start";
    EXPECT_TRUE(Files::Exists(fallback)) << "the live run's is kept";
}

// A TMPDIR that names no folder (missing, or not a full path) leaves the folders in /tmp, never in
// the folder the program runs in.
TEST(Program, ATmpdirThatNamesNoFolderMeansTmp)
{
    const Own_Tmpdir tmp;
    const QString working = QString::fromStdString(tmp.Path() + "/work");
    ASSERT_TRUE(QDir().mkpath(working + "/relative"));
    const std::string in_tmp = "/tmp/zanto-" + std::to_string(::geteuid()) + "/";
    for (const QString &tmpdir : {working + "/missing", QString("relative"), QString()}) {
        SCOPED_TRACE(tmpdir.toStdString());
        const Helper_Run run = Temp_Folder_User("exit", tmpdir, {}, working);
        ASSERT_EQ(run.code, 0);
        EXPECT_EQ(run.output.rfind(in_tmp, 0), 0u) << run.output;
        EXPECT_FALSE(Files::Exists(run.output));
        EXPECT_EQ(QDir(working).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList {"relative"});
        EXPECT_TRUE(QDir(working + "/relative").isEmpty()) << "nothing in the working folder";
    }
}
