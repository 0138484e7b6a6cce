/*
 * Keeps the mail accounts in a single-table database file below the program directory and supplies
 * the messages about that file. The layout comes from Fields(): Build_Template turns it into the
 * bytes written when the file is missing, and Ensure_And_Open creates and opens the file.
 * Read_Current and Values move one record to and from Mail_Account_Record in field order.
 * Too_Long_Text checks values against the same byte widths before a save.
 */
#include "mail/Account_Database.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/table_database/Table_Database.h"

namespace Account_Database {
namespace {

// Appends value as four bytes, lowest first: 33 becomes 21 00 00 00.
void Put_U32(std::string &bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFF);
}

// The template is a 116-byte header followed by 72 bytes per field (a zero-padded 20-byte name,
// three numbers, 40 zeros). Six fields give 116 + 432 = 548 bytes.
std::string Build_Template()
{
    std::string bytes = "WEDB";
    bytes += std::string("\x00\x00\x01\x00", 4);
    bytes += std::string("\xC8\x5B\x9A\x83\x6A\xCC\xE2\x40", 8); // 2005-05-27 07:53:08 as days since 1899-12-30
    Put_U32(bytes, 0);
    Put_U32(bytes, 33);
    // The record length is 4 plus the widths: 4 + 70 + 50 + 4×20 = 204.
    uint32_t record_length = 4;
    for (const Field &field : Fields())
        record_length += uint32_t(field.width);
    Put_U32(bytes, record_length);
    bytes += std::string(84, '\0');
    Put_U32(bytes, uint32_t(Fields().size()));
    // Each field's offset follows the previous field's width, starting at 4: 4, 74, 124, 144, 164,
    // 184.
    uint32_t offset = 4;
    for (const Field &field : Fields()) {
        bytes += field.name + std::string(20 - field.name.size(), '\0');
        Put_U32(bytes, 10); // text
        Put_U32(bytes, offset);
        Put_U32(bytes, uint32_t(field.width));
        bytes += std::string(40, '\0');
        offset += uint32_t(field.width);
    }
    return bytes;
}

} // namespace

const std::vector<Field> &Fields()
{
    static const std::vector<Field> fields = {{G("邮箱"), 70},     {G("登陆帐号"), 50},   {G("发送服务器"), 20},
                                              {G("发送端口"), 20}, {G("接收服务器"), 20}, {G("接收端口"), 20}};
    return fields;
}

std::string Folder() { return Program::Directory() + "/UCARD"; }

std::string Path() { return Program::Directory() + "/UCARD/Database.edb"; }

const std::string &Template()
{
    static const std::string bytes = Build_Template();
    return bytes;
}

bool Ensure_And_Open()
{
    // An existing file is never rewritten, damaged or not; only a missing one gets the template.
    if (!Files::Exists(Path())) {
        Files::Create_Folder(Folder());
        Files::Write_File(Path(), Template());
    }
    return Table_Database::Open_Database(Path());
}

bool Is_Damaged() { return Files::Exists(Path()) && !Table_Database::Is_Writable(); }

std::string Damaged_Text() { return G("帐号文件 UCARD/Database.edb 已损坏,程序没有改动它!帐号无法添加、修改或删除。"); }

std::string Damaged_Title() { return G("帐号文件已损坏"); }

std::string Too_Long_Text(const std::vector<std::string> &values)
{
    // Checks by byte count and stops at the shorter of values and fields. A 71-byte mailbox is
    // refused; 70 bytes fit.
    for (size_t i = 0; i < values.size() && i < Fields().size(); ++i)
        if (values[i].size() > size_t(Fields()[i].width))
            return G("\"") + Fields()[i].name + G("\" 太长了, 最多只能保存 ") + std::to_string(Fields()[i].width) +
                   G(" 个字节(一个汉字占 2 个字节), 帐号没有保存! 请改短后再保存。");
    return {};
}

std::string Not_Saved_Text()
{
    return Is_Damaged() ? Damaged_Text() : G("帐号没有保存!帐号文件无法写入,请检查程序目录是否可写。");
}

Mail_Account_Record Read_Current()
{
    const auto &fields = Fields();
    return {Table_Database::Read_Field(fields[0].name), Table_Database::Read_Field(fields[1].name),
            Table_Database::Read_Field(fields[2].name), Table_Database::Read_Field(fields[3].name),
            Table_Database::Read_Field(fields[4].name), Table_Database::Read_Field(fields[5].name)};
}

std::vector<std::string> Values(const Mail_Account_Record &record)
{
    return {record.mailbox, record.login, record.smtp_server, record.smtp_port, record.pop3_server, record.pop3_port};
}

bool Apply_Mailbox_Defaults(std::string_view mailbox, Mail_Account_Record &boxes)
{
    const size_t at = mailbox.find('@');
    if (at == std::string_view::npos || at + 1 >= mailbox.size())
        return false;
    // A second "@" ends the domain: the mailbox is split at "@" into at most two pieces.
    const std::string_view rest = mailbox.substr(at + 1);
    const std::string domain(rest.substr(0, rest.find('@')));
    boxes.login = std::string(mailbox.substr(0, at));
    boxes.smtp_server = "smtp." + domain;
    boxes.pop3_server = "pop3." + domain;
    if (boxes.smtp_port.empty())
        boxes.smtp_port = "25";
    if (boxes.pop3_port.empty())
        boxes.pop3_port = "110";
    return true;
}

} // namespace Account_Database
