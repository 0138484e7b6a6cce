#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Process services: where the program lives, its folders, running other programs.
namespace Program {

/** The directory of the running executable (GBK, no trailing separator). */
std::string Directory();
/** The executable's file name ("zanto"). */
std::string File_Name();
/** The on-disk path of a program file staged beside the running executable (a helper program);
 *  "" when there is none. Where the executable really is, whatever folder a test set. */
std::string Beside_Executable(std::string_view name);
/**
 * The folder for this process's temporary files, without a trailing separator, in <tmp> ($TMPDIR
 * when it names an existing folder by its full path, else /tmp): a new folder <pid>.XXXXXX in
 * <tmp>/zanto-<uid>, made on first use with rights for the user alone, in a folder of the user's
 * that is checked to be a real folder only the user may enter; when that cannot be had, a new
 * private folder <tmp>/zanto-<uid>-XXXXXX. Either is held locked while the process runs and is
 * removed when it ends through exit. The same folder for the program and the modules it loads;
 * "" when none can be made.
 */
std::string Temp_Directory();
/** Removes the temporary folders that no running process of the program holds any more. */
void Remove_Temp_Leftovers();
/** The user's configuration folder ($XDG_CONFIG_HOME or ~/.config). */
std::string Config_Home();

/** Tests point these at folders of their own; "" goes back to the real ones. */
void Set_Directory(std::string_view folder);
void Set_Temp_Directory(std::string_view folder);
void Set_Config_Home(std::string_view folder);

/**
 * Runs a command line. A line that names an existing file as a whole runs that program;
 * otherwise it is split into words as a shell would split them, without a shell.
 * Returns true when the program started; with wait, when it started and was waited for.
 */
bool Run(std::string_view command_line, bool wait);

/**
 * Splits a command line into words (quotes and backslash escapes as a POSIX shell reads them);
 * nothing when a quote is left open, error then says so.
 */
std::optional<std::vector<std::string>> Split_Command_Line(std::string_view command_line, std::string *error = nullptr);

/** Runs the handlers of events already queued. */
void Process_Events();

/** The processor time a process has spent, all its threads, in milliseconds; -1 when it is gone. */
long long Processor_Ms(int pid);

/** A program to start: its path, its arguments, the folder it starts in ("" for the current one). */
struct Command
{
    std::string program;
    std::vector<std::string> arguments;
    std::string folder;
};

/**
 * How the desktop opens the file (GBK path) as it opens a double-clicked one: its opener (xdg-open,
 * else gio open) on the absolute path, in working_folder when that is a folder; nothing when the
 * desktop has no opener. The opener ends with an error when it could not open the file.
 */
std::optional<Command> Desktop_Opener(std::string_view path, std::string_view working_folder);

/** Opens the file as Desktop_Opener says, without waiting. False when no opener could be started. */
bool Open_Through_Desktop(std::string_view path, std::string_view working_folder);

/**
 * Whether an application the desktop knows (a .desktop entry in the XDG applications folders
 * whose program is on PATH) takes the type of the file (GBK path).
 */
bool Has_Desktop_Viewer(std::string_view path);

} // namespace Program
