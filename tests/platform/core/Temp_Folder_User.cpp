// Uses the program's temporary folder as a run of the program does, for the tests of what one run
// leaves to another. argv[1] says how:
//   exit     writes a file into the folder, prints the folder's path and ends through exit
//   abandon  the same, but ends through _Exit, as a killed run does
//   sweep    removes what ended runs left behind
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sweep") {
        Program::Remove_Temp_Leftovers();
        return 0;
    }
    if (mode != "exit" && mode != "abandon")
        return 2;
    const std::string folder = Program::Temp_Directory();
    if (folder.empty() || !Files::Write_File(folder + "/mail.body", "a body being sent"))
        return 3;
    std::printf("%s\n", folder.c_str());
    std::fflush(stdout);
    if (mode == "abandon")
        std::_Exit(0);
    std::exit(0);
}
