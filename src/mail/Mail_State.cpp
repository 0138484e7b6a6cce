/*
 * Holds the current mail account behind one mutex and hands out whole copies; the password is set
 * apart from the other fields.
 */
#include "mail/Mail_State.h"

#include <mutex>

namespace Mail_State {
namespace {

std::mutex g_mutex;
Current_Account_Values g_account;

} // namespace

Current_Account_Values Current_Account()
{
    std::lock_guard lock(g_mutex);
    return g_account;
}

void Set_Current_Account_Fields(const Current_Account_Values &account)
{
    std::lock_guard lock(g_mutex);
    // Kept across the copy, so choosing another account keeps the password already typed.
    const std::string password = g_account.password;
    g_account = account;
    g_account.password = password;
}

void Set_Current_Password(const std::string &password)
{
    std::lock_guard lock(g_mutex);
    g_account.password = password;
}

} // namespace Mail_State
