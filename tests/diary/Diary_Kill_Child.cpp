// Started and killed by Diary_Kill_Test: repeats one diary write until it is killed.
//   diary_kill_child <program folder> replace|keep <archive>   restores the archive
//   diary_kill_child <program folder> save <size a> <size b>   saves 2024\05\07 as a page of size a
//                                                              times 'a', then b times 'b', ...
// "once" after the mode does it one time and exits. Prints "ready" when the work begins. Started as
// the first process of a process namespace, it does the work in a child.
#include "diary/Diary_Backup.h"
#include "diary/Diary_Store.h"
#include "platform/core/Program.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 5)
        return 2;
    // The first process of a process namespace of its own cannot be killed from inside it: a
    // child of it does the work.
    if (::getpid() == 1) {
        if (pid_t worker = ::fork(); worker > 0) {
            int status = 0;
            ::waitpid(worker, &status, 0);
            return 0;
        }
    }
    Program::Set_Directory(argv[1]);
    std::string mode = argv[2];
    bool once = argc > 5 && std::string(argv[5]) == "once";
    std::puts("ready");
    std::fflush(stdout);
    for (long round = 0;; ++round) {
        if (mode == "save") {
            std::string text = "{\\rtf1 " + std::string(std::stoul(argv[3 + round % 2]), round % 2 ? 'b' : 'a') + "}";
            Diary_Store::Write_Day_File(Diary_Store::Day_File_Path(QDate(2024, 5, 7)), text, "1");
        } else {
            Diary_Backup::Extract_Backup_Archive(argv[3], mode == "keep" ? Diary_Backup::Restore::Keep_Diaries
                                                                         : Diary_Backup::Restore::Replace_Diaries);
        }
        if (once)
            return 0;
    }
}
