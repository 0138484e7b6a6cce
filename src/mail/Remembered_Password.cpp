/*
 * Keeps the login's remember-password choice in the config's account section and the password
 * itself in the secret store, while the config's password item is kept empty. Read prefers the
 * store and falls back to the config item. g_told makes a failed store warn at most once until
 * Reset_Notice clears it.
 */
#include "mail/Remembered_Password.h"

#include "common/Common.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"
#include "platform/secret/Secret_Store.h"

namespace Remembered_Password {
namespace {

// Set by the first failed Store and checked by every later one to skip the box; only Reset_Notice
// clears it.
bool g_told = false;

std::string Remember_Key() { return G("保存密码"); }

std::string Password_Key() { return G("密码"); }

std::string Secret_Key() { return G("帐号设置/密码"); }

} // namespace

bool Is_Enabled() { return Common::Read_Config_Item(Common::Account_Section, Remember_Key(), "0") == "1"; }

void Set_Enabled(bool enabled)
{
    if (enabled) {
        Common::Write_Config_Item(Common::Account_Section, Remember_Key(), "1");
        return;
    }
    Common::Write_Config_Item(Common::Account_Section, Remember_Key(), "0");
    // The config item is cleared as well, because Read would otherwise still return a password
    // left there.
    Common::Write_Config_Item(Common::Account_Section, Password_Key(), "");
    Secret_Store::Remove(Secret_Key());
}

std::string Read()
{
    if (auto secret = Secret_Store::Read(Secret_Key()))
        return *secret;
    // Reached only when the store has no entry, so a hand-entered config value still counts.
    return Common::Read_Config_Item(Common::Account_Section, Password_Key(), "");
}

void Store(std::string_view password, QWidget *parent)
{
    // Emptied before the store write, so no plain copy remains even when the write fails.
    Common::Write_Config_Item(Common::Account_Section, Password_Key(), "");
    if (Secret_Store::Write(Secret_Key(), password) || g_told)
        return;
    g_told = true;
    Dialogs::Message_Box(G("无法记住密码: 系统的密钥环 (Secret Service) 没有响应, 密码不会被保存。"
                           "本次登陆不受影响。"),
                         Dialogs::Warning, G("保存密码"), parent);
}

void Reset_Notice() { g_told = false; }

} // namespace Remembered_Password
