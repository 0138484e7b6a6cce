/*
 * Builds and reads the mails that hold the disk's files. A store mail's subject is the marker
 * followed by its directory, its sender display name carries the file name, and the file itself is
 * its first attachment. Send writes such a mail, and Record_From_Mail turns a fetched header back
 * into a Disk_File_Record. Record_From_Upload makes the record for a mail just sent, numbered one
 * past the known count. A name of "." marks a directory with no file, and Directories puts the
 * five system directories ahead of the ones the records name.
 */
#include "netdisk/Store_Mail.h"

#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"
#include "platform/mail/Smtp.h"

#include <algorithm>

// Every stored mail's subject starts with this prefix, and both Is_Store_Mail and Directory_Of
// depend on it, so changing it hides every mail already stored.
const std::string Store_Mail_Marker = "#:::$-Card-Orvanith-ZANTO-Soft:::#";

namespace Store_Mail {

// Five fixed directories, always first and in this order in the result of Directories.
const std::vector<std::string> &System_Directories()
{
    static const std::vector<std::string> directories = {G("我的图片"), G("我的软件"), G("我的日记"), G("我的多媒体"),
                                                         G("个人助手")};
    return directories;
}

std::string Subject(std::string_view directory) { return Store_Mail_Marker + std::string(directory); }

// For file "a.txt" and mailbox "me@x" this gives "a.txt<me@x>"; the structure read later takes the
// file name back from the sender display name.
std::string From(std::string_view file_name, std::string_view mailbox)
{
    return std::string(file_name) + "<" + std::string(mailbox) + ">";
}

std::string Body() { return G("此邮件为 ZANTO 网络U盘 所调用!"); }

std::string File_Name(std::string_view path) { return Text::File_Name_Part(path); }

// A plain prefix test: a subject made of the marker alone counts as a store mail, and its
// directory is "".
bool Is_Store_Mail(std::string_view subject)
{
    return subject.size() >= Store_Mail_Marker.size() &&
           subject.substr(0, Store_Mail_Marker.size()) == Store_Mail_Marker;
}

std::string Directory_Of(std::string_view subject)
{
    return Is_Store_Mail(subject) ? std::string(subject.substr(Store_Mail_Marker.size())) : std::string();
}

// A path of "." sends a directory marker with no attachment. Attachments are cleared first, so
// none from an earlier send goes out with this one.
bool Send(Smtp::Session &session, std::string_view directory, std::string_view path, std::string_view mailbox,
          std::string *error)
{
    const bool marker = path == ".";
    session.Clear_Attachments();
    if (!marker)
        session.Add_Attachment(path);
    const std::string name = marker ? std::string(".") : File_Name(path);
    return session.Send_Mail(Subject(directory), Body(), mailbox, From(name, mailbox), mailbox, error);
}

Disk_File_Record Record_From_Mail(const Pop3::Mail &header, long long size, int mail_number)
{
    return {header.Sender_Display_Name, Directory_Of(header.Subject), size, mail_number, header.Date, {}};
}

// The number is only a guess at where the server files the new mail: with a count of 12 the record
// gets 13. A marker, or a file whose size can't be read, gets size 0.
Disk_File_Record Record_From_Upload(std::string_view path, std::string_view directory, int mail_count)
{
    const bool marker = path == ".";
    return {marker ? std::string(".") : File_Name(path),
            std::string(directory),
            marker ? 0 : std::max(0LL, Files::Size(path).value_or(0)),
            mail_count + 1,
            Clock::Now(),
            {}};
}

// Leaves out marker rows named "." and rows named as the mailbox itself, with the name trimmed
// before comparing.
bool Is_File(const Disk_File_Record &record, std::string_view mailbox)
{
    const std::string name = Text::Trim(record.name);
    return name != "." && name != mailbox;
}

std::vector<Disk_File_Record> Files_Of(const std::vector<Disk_File_Record> &records, std::string_view directory,
                                       std::string_view mailbox)
{
    std::vector<Disk_File_Record> files;
    for (const Disk_File_Record &record : records)
        if (Is_File(record, mailbox) && record.directory == directory)
            files.push_back(record);
    return files;
}

// The system directories come first, then each other directory in the order the records first name
// it, listed once however many records share it.
std::vector<std::string> Directories(const std::vector<Disk_File_Record> &records)
{
    std::vector<std::string> directories = System_Directories();
    for (const Disk_File_Record &record : records)
        if (std::find(directories.begin(), directories.end(), record.directory) == directories.end())
            directories.push_back(record.directory);
    return directories;
}

// Gives the first attachment's data, or nullopt when the mail has none.
std::optional<std::string> Stored_File(const Pop3::Mail &mail)
{
    if (mail.Attachments.empty())
        return std::nullopt;
    return mail.Attachments.front().Data;
}

} // namespace Store_Mail
