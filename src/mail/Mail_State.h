#pragma once

#include <functional>
#include <string>

// Process-wide state of the mail tools, read by their worker threads: kept behind a lock.

struct Current_Account_Values
{
    std::string mailbox;
    std::string login;
    std::string password;
    std::string smtp_server;
    int smtp_port = 0;
    std::string pop3_server;
    int pop3_port = 0;
};

namespace Mail_State {

/** A consistent copy of the current account (any thread). */
Current_Account_Values Current_Account();
/** Replaces every field but the password (the chosen account). */
void Set_Current_Account_Fields(const Current_Account_Values &account);
void Set_Current_Password(const std::string &password);

/** What the login window needs of the rest of the program; the application shell sets these. */
struct Links
{
    std::function<void(int target)> open_tool;  // loads the tool Login_Target names, non-modal
    std::function<bool()> tool_loaded;          // the network disk or the mail sender is loaded
    std::function<bool()> main_window_loaded;
    std::function<void()> restore_main_window;  // the main window's state := normal
};
void Set_Links(Links links);
const Links &Get_Links();

} // namespace Mail_State
