#pragma once

#include "platform/mail/Pop3.h"
#include "platform/mail/Smtp.h"

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The network disk keeps every stored file as one mail in the account's own mailbox and every
// directory as text in those mails' subjects. This module is the one definition of that mail for
// its writer and its readers.

/** The subject prefix of every store mail (34 bytes of ASCII). */
extern const std::string Store_Mail_Marker;

/** What a reader keeps of one store mail. */
struct Disk_File_Record
{
    std::string name;      // the file name ("." for a directory marker)
    std::string directory; // the directory's name (may be empty)
    long long size = 0;    // bytes: the whole mail when read from the mailbox, the file when uploaded
    int mail_number = 0;   // the mail's number in the POP3 session of the last structure read
    QDateTime date;
    std::string unique_id; // the server's unique id of the mail (UIDL); empty when not known
};

namespace Store_Mail {

/** The five directories that always exist, in the order the tree shows them first. */
const std::vector<std::string> &System_Directories();

/** The marker followed by the directory name, without a separator. */
std::string Subject(std::string_view directory);
/** The file name, then "<", the mailbox, ">" (the receiver sees the file name as sender name). */
std::string From(std::string_view file_name, std::string_view mailbox);
/** The fixed body text (GBK). */
std::string Body();
/** The part of a path after its last "/" or "\", or the whole path. */
std::string File_Name(std::string_view path);

/** True when the first 34 bytes of the subject are the marker, byte for byte. */
bool Is_Store_Mail(std::string_view subject);
/** The subject bytes after the marker ("" for a subject that is exactly the marker). */
std::string Directory_Of(std::string_view subject);

/**
 * Sends the store mail of a local file (GBK path) into the directory, from the account to itself,
 * replacing the session's attachment list with that file; path "." sends a directory marker (no
 * attachment). False when the server did not take it; error says why. Needs a Login of the session
 * to the account.
 */
bool Send(Smtp::Session &session, std::string_view directory, std::string_view path, std::string_view mailbox,
          std::string *error = nullptr);

/** The record of a mail read from the mailbox (its header, LIST size and number). */
Disk_File_Record Record_From_Mail(const Pop3::Mail &header, long long size, int mail_number);
/** The record of an upload made since the last structure read (mail_count: that read's count). */
Disk_File_Record Record_From_Upload(std::string_view path, std::string_view directory, int mail_count);

/** A record that is no file: its name, trimmed of blanks, is "." or the account's mailbox. */
bool Is_File(const Disk_File_Record &record, std::string_view mailbox);
/** The files of a directory: the file records whose directory equals it byte for byte. */
std::vector<Disk_File_Record> Files_Of(const std::vector<Disk_File_Record> &records, std::string_view directory,
                                       std::string_view mailbox);
/** The system directories, then every other directory of the records once, by first appearance. */
std::vector<std::string> Directories(const std::vector<Disk_File_Record> &records);

/** The stored file of a retrieved store mail (its first attachment); nothing when it holds none. */
std::optional<std::string> Stored_File(const Pop3::Mail &mail);

} // namespace Store_Mail
