#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

// Modal boxes and dialogs; callable from any thread (they run on the UI thread).
// In script mode (tests) nothing is shown: answers come from a queue and every box is recorded.
// Once quitting has begun (Running_Work::Quitting) none opens: each gives the answer of a cancel.
namespace Dialogs {

enum Flags { Ok = 0, Warning = 0x30, Yes_No = 0x24, Yes_No_Cancel = 0x23 };
enum Result { Result_Ok = 1, Result_Cancel = 1, Result_Yes = 5, Result_No = 6 };

/** Shows text with title; flags 0, 0x30, 0x24 or 0x23; returns 1 (OK or Cancel), 5 Yes or 6 No. */
int Message_Box(std::string_view text, int flags = Ok, std::string_view title = {}, QWidget *parent = nullptr);

/** Asks for one line; the typed text, or nothing when cancelled. */
std::optional<std::string> Input_Box(std::string_view prompt, std::string_view title = {},
                                     std::string_view initial = {}, QWidget *parent = nullptr);

struct File_Request
{
    bool save = false;
    std::string title;
    std::string file_name; // initial name; the chosen path when confirmed
    std::string filter;    // "description|pattern|description|pattern"
    std::string extension; // default extension without the dot
};

/** Shows the open or save dialog; true when confirmed, request.file_name then holds the path. */
bool File_Dialog(File_Request &request, QWidget *parent = nullptr);

/** Lets the user pick a folder; the folder, or nothing when cancelled. */
std::optional<std::string> Browse_Folder(std::string_view title, QWidget *parent = nullptr);

void Beep();

} // namespace Dialogs

namespace Dialog_Script {

struct Shown
{
    std::string kind; // "message", "input", "file", "folder"
    std::string text; // message text, input prompt, file-dialog filter
    std::string title;
    int flags = 0;
};

/** Turns script mode on (and clears queue and record) or off. */
void Enable(bool on = true);
bool Enabled();

/** The next message box returns this. Without a queued answer a box returns 1 (OK / Cancel). */
void Answer_Message(int result);
/** The next input box, file dialog or folder dialog gets this text; nothing means cancelled. */
void Answer_Text(std::optional<std::string> text);

/** Everything shown so far, oldest first, and forgets it. */
std::vector<Shown> Take_Shown();
/** How many beeps since the last Take_Beeps. */
int Take_Beeps();

} // namespace Dialog_Script
