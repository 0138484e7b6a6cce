#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include "Temp_Program.h"

#include <QDir>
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

} // namespace

// Temporary files lie in <tmp>/zanto-<uid>/<pid>, which only the user may enter; what ended runs
// left there goes, and a folder of that name that is not the user's own is never used.
TEST(Program, TemporaryFilesLieInAPrivateFolderOfTheProcess)
{
    QTemporaryDir tmp;
    const QByteArray saved_tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toUtf8());
    Program::Set_Temp_Directory("");
    const std::string base = tmp.path().toStdString() + "/zanto-" + std::to_string(::geteuid());
    const std::string own = base + "/" + std::to_string(::getpid());
    EXPECT_EQ(Program::Temp_Directory(), own);
    EXPECT_TRUE(Is_Private_Folder(base));
    EXPECT_TRUE(Is_Private_Folder(own));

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
    const std::string elsewhere = tmp.path().toStdString() + "/elsewhere";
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
    std::filesystem::remove(base);
    ASSERT_EQ(::mkdir(base.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(base.c_str(), 0777), 0);
    EXPECT_EQ(Program::Temp_Directory(), fallback);

    if (saved_tmpdir.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved_tmpdir);
}
