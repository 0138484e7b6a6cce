#pragma once

#include <string>
#include <string_view>

class QWidget;

// The login's remembered password: the setting 保存密码 in Config.ini [帐号设置] says whether it
// is remembered; the password itself lives in the desktop secret store, and 密码 in Config.ini
// keeps an empty value. UI thread.
namespace Remembered_Password {

/** 保存密码 is exactly "1". */
bool Is_Enabled();

/** Checked: 保存密码 := "1". Unchecked: 保存密码 := "0", 密码 := "" and the stored password is removed. */
void Set_Enabled(bool enabled);

/** The remembered password; "" when none (a value left in 密码 by hand is still honoured). */
std::string Read();

/**
 * Remembers the password: 密码 := "" and the password into the secret store. When no secret
 * store takes it, the user is told once per run (a box over parent) and it is not remembered.
 */
void Store(std::string_view password, QWidget *parent);

/** Tests: the next failure tells the user again. */
void Reset_Notice();

} // namespace Remembered_Password
