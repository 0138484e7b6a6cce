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

} // namespace Mail_State
