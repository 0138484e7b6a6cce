#pragma once

#include <string>
#include <string_view>
#include <vector>

// The user's mail accounts: one table in the file "/UCARD/Database.edb" below the program
// directory, six text fields. No password is kept here.

struct Mail_Account_Record
{
    std::string mailbox;     // 邮箱
    std::string login;       // 登陆帐号
    std::string smtp_server; // 发送服务器
    std::string smtp_port;   // 发送端口
    std::string pop3_server; // 接收服务器
    std::string pop3_port;   // 接收端口
};

namespace Account_Database {

struct Field
{
    std::string name; // GBK
    int width;        // bytes of GBK text
};

/** The six fields in their order. */
const std::vector<Field> &Fields();

std::string Folder();
std::string Path();

/** The whole file as written when it is missing (548 bytes). */
const std::string &Template();

/** Creates the folder and the file from the template when the file is missing (an existing one is left alone), then opens it. */
bool Ensure_And_Open();

/** True when the account file exists but is damaged: it is read as far as it can be and never changed. */
bool Is_Damaged();
/** The message shown for a damaged account file, and its title. */
std::string Damaged_Text();
std::string Damaged_Title();
/** The message shown when an account could not be saved. */
std::string Not_Saved_Text();

/**
 * The message that refuses values (in field order) of which one is longer than its field holds,
 * naming the first such field and its width; "" when every value fits. The file keeps a fixed
 * width per field, and a value must never be cut to fit without a word.
 */
std::string Too_Long_Text(const std::vector<std::string> &values);

/** Reads the six fields of the current record. */
Mail_Account_Record Read_Current();
/** The six values in field order. */
std::vector<std::string> Values(const Mail_Account_Record &record);

/**
 * The defaults derived from a mailbox while it is typed: when it holds an "@" that is not its
 * last byte, login, servers ("smtp." / "pop3." + domain) and empty ports ("25" / "110") are set
 * in boxes; otherwise nothing changes. Returns whether anything was derived.
 */
bool Apply_Mailbox_Defaults(std::string_view mailbox, Mail_Account_Record &boxes);

} // namespace Account_Database
