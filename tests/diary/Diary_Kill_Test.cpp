// Restores and day saves killed (SIGKILL) at random moments: afterwards the diary is whole, as it
// was before or as the finished write made it, and nothing of the killed process stays behind.
#include "Temp_Program.h"
#include "diary/Diary_Backup.h"
#include "platform/core/Files.h"

#include <QProcess>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Tree_Map = std::map<std::string, std::string>;

Tree_Map Tree(const fs::path &root)
{
    Tree_Map tree;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().lexically_relative(root).generic_string();
        tree[name] = it->is_directory() ? "/" : Files::Read_File(Files::From_Native(it->path()));
    }
    return tree;
}

std::vector<std::string> Program_Folder_Names(const std::string &program)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(Files::Native_Path(program)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Diary_Kill_Test : public ::testing::Test
{
protected:
    // A diary of 40 days of 20 KB each: one version written, the other in the archive.
    void Write_Diary(const std::string &relative, char fill)
    {
        for (int day = 1; day <= 40; ++day) {
            int month = 5 + (day - 1) / 20, number = 1 + (day - 1) % 20;
            char name[32];
            std::snprintf(name, sizeof name, "/2024/%02d/%02d.DIL", month, number);
            program.Write(relative + name, "{\\rtf1 " + std::string(20000, char(fill + day % 7)) + "}1");
        }
    }

    QStringList Arguments(const char *mode, const std::string &a, const std::string &b)
    {
        return {QString::fromStdString(program.Directory()), mode, QString::fromStdString(a),
                QString::fromStdString(b)};
    }

    // Starts the child, kills it after a random delay once it has begun, waits for its end.
    void Run_And_Kill(const QStringList &arguments)
    {
        QProcess child;
        child.start(QString::fromLocal8Bit(std::getenv("ZANTO_DIARY_KILL_CHILD")), arguments);
        ASSERT_TRUE(child.waitForReadyRead(60000));
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
    }

    void Run_Once(const QStringList &arguments)
    {
        QProcess child;
        child.start(QString::fromLocal8Bit(std::getenv("ZANTO_DIARY_KILL_CHILD")), arguments + QStringList {"once"});
        ASSERT_TRUE(child.waitForFinished(60000));
        ASSERT_EQ(child.exitCode(), 0);
    }

    Temp_Program program;
    std::mt19937 random {20240507};
    std::uniform_int_distribution<int> delay {0, 120000};
};

} // namespace

TEST_F(Diary_Kill_Test, AKilledRestoreLeavesOneWholeDiaryAndNoLeftovers)
{
    Write_Diary("DIARY", 'A');
    Tree_Map new_diary = Tree(Files::Native_Path(program.Path("DIARY")));
    std::string archive = program.Path("new.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), archive));
    for (const char *mode : {"replace", "keep"}) {
        SCOPED_TRACE(mode);
        Write_Diary("DIARY", 'a');
        Tree_Map old_diary = Tree(Files::Native_Path(program.Path("DIARY")));
        int whole_old = 0, whole_new = 0;
        for (int kill = 0; kill < 200; ++kill) {
            if (kill % 2 == 0) { // from the old diary again; odd rounds start from what a kill left
                Files::Remove_Tree(program.Path("DIARY"));
                Write_Diary("DIARY", 'a');
            }
            Run_And_Kill(Arguments(mode, archive, "-"));
            Diary_Backup::Remove_Leftovers(); // as the next start does
            ASSERT_EQ(Program_Folder_Names(program.Directory()), (std::vector<std::string> {"DIARY", "new.DBAK"}));
            Tree_Map now = Tree(Files::Native_Path(program.Path("DIARY")));
            ASSERT_EQ(now.size(), old_diary.size());
            for (const auto &[name, bytes] : now) {
                ASSERT_TRUE(bytes == old_diary.at(name) || bytes == new_diary.at(name))
                    << name << " is neither the old nor the restored day";
            }
            if (std::string(mode) == "replace") {
                ASSERT_TRUE(now == old_diary || now == new_diary) << "a mix of the old and the restored diary";
            }
            (now == old_diary ? whole_old : whole_new)++;
        }
        Run_Once(Arguments(mode, archive, "-"));
        EXPECT_EQ(Tree(Files::Native_Path(program.Path("DIARY"))), new_diary);
        EXPECT_EQ(Program_Folder_Names(program.Directory()), (std::vector<std::string> {"DIARY", "new.DBAK"}));
        std::printf("%s: %d kills left the old diary, %d a restored one\n", mode, whole_old, whole_new);
    }
}

TEST_F(Diary_Kill_Test, AKilledDaySaveLeavesTheDayWholeAndNoLeftovers)
{
    std::string a = "{\\rtf1 " + std::string(3 << 20, 'a') + "}", b = "{\\rtf1 " + std::string(2 << 20, 'b') + "}";
    program.Write("DIARY/2024/05/07.DIL", a + "1");
    for (int kill = 0; kill < 200; ++kill) {
        Run_And_Kill(Arguments("save", std::to_string(3 << 20), std::to_string(2 << 20)));
        std::string day = program.Read("DIARY/2024/05/07.DIL");
        ASSERT_TRUE(day == a + "1" || day == b + "1") << "a day of " << day.size() << " bytes";
    }
    Run_Once(Arguments("save", std::to_string(3 << 20),
                       std::to_string(2 << 20))); // the next save clears what killed ones left
    EXPECT_EQ(Tree(Files::Native_Path(program.Path("DIARY/2024/05"))).size(), 1u);
}

// Where the folder exchange is not supported, a restore replaces the diary in two renames, the old
// diary waiting in the restore's work folder between them. A restore killed there whose process
// id a running process has at the next start (a process namespace of its own gives it a low one)
// loses no day: the next start puts the old diary back, or keeps it aside when a diary folder is
// there again.
TEST_F(Diary_Kill_Test, ARestoreKilledBetweenItsRenamesLosesNoDayWhenItsIdIsReused)
{
    if (QProcess::execute(QStringLiteral("unshare"), {"--pid", "--fork", "true"}) != 0)
        GTEST_SKIP() << "no process namespace of its own can be made here";
    Write_Diary("DIARY", 'A');
    std::string archive = program.Path("new.DBAK");
    ASSERT_TRUE(Diary_Backup::Backup_Diaries(Diary_Backup::All, QDate(2024, 5, 7), archive));
    for (bool saved_since : {false, true}) {
        SCOPED_TRACE(saved_since ? "a day saved since" : "nothing saved since");
        Files::Remove_Tree(program.Path("DIARY"));
        Write_Diary("DIARY", 'a');
        Tree_Map old_diary = Tree(Files::Native_Path(program.Path("DIARY")));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", QString::fromLocal8Bit(std::getenv("ZANTO_RENAME_FAULT")));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral("unshare"),
                    QStringList {"--pid", "--fork", QString::fromLocal8Bit(std::getenv("ZANTO_DIARY_KILL_CHILD"))} +
                        Arguments("replace", archive, "-") + QStringList {"once"});
        ASSERT_TRUE(child.waitForFinished(60000));

        std::vector<std::string> names = Program_Folder_Names(program.Directory());
        ASSERT_EQ(names.size(), 2u) << "the restore was not killed between its renames";
        ASSERT_TRUE(names[0].starts_with("DIARY_RESTORE.")) << names[0];
        pid_t owner = pid_t(std::stol(names[0].substr(std::strlen("DIARY_RESTORE."))));
        EXPECT_TRUE(::kill(owner, 0) == 0 || errno == EPERM) << "process id " << owner << " is not in use";
        if (saved_since)
            program.Write("DIARY/2024/08/01.DIL", "{\\rtf1 saved since}1");

        std::vector<std::string> kept = Diary_Backup::Remove_Leftovers(); // as the next start does
        if (saved_since) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(Tree(Files::Native_Path(kept[0])), old_diary);
            EXPECT_EQ(program.Read("DIARY/2024/08/01.DIL"), "{\\rtf1 saved since}1");
            Files::Remove_Tree(kept[0]);
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_EQ(Tree(Files::Native_Path(program.Path("DIARY"))), old_diary);
        }
        EXPECT_EQ(Program_Folder_Names(program.Directory()), (std::vector<std::string> {"DIARY", "new.DBAK"}));
    }
}
