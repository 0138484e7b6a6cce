/*
 * Tests the mail-based disk helpers in four steps: recognising a store mail by the fixed marker at
 * the start of its subject, building the name, sender, subject and body of a stored mail, turning
 * records into file and directory lists, and a full send-and-read cycle over real SMTP and POP3
 * servers. The last test relies on Servers() and Temp_Program and clears the user's mailbox first,
 * so it owns that mailbox while it runs.
 */
#include "netdisk/Store_Mail.h"

#include "Mail_Servers.h"
#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/mail/Smtp.h"

#include <gtest/gtest.h>

namespace {

const std::string Mailbox = "me@example.org";

// Only an exact byte prefix counts. The marker alone gives the empty directory, and anything after
// it, spaces included, is the directory as it stands. A leading space, a 33-byte prefix or an
// empty subject is no store mail, and its directory is empty.
TEST(Store_Mail, RecognitionLooksAtTheFirst34BytesOnly)
{
    struct Case
    {
        std::string subject;
        bool store_mail;
        std::string directory;
    };
    const std::vector<Case> cases = {
        {Store_Mail_Marker, true, ""},
        {Store_Mail_Marker + G("我的图片"), true, G("我的图片")},
        {Store_Mail_Marker + " x ", true, " x "},
        {"#:::$-card-orvanith-zanto-soft:::#abc", false, ""}, // letter case counts
        {" " + Store_Mail_Marker, false, ""},
        {Store_Mail_Marker.substr(0, 33), false, ""},
        {"", false, ""},
    };
    // This size check is what makes the substr(0, 33) case a marker exactly one byte short.
    ASSERT_EQ(Store_Mail_Marker.size(), 34u);
    for (const Case &c : cases) {
        EXPECT_EQ(Store_Mail::Is_Store_Mail(c.subject), c.store_mail) << c.subject;
        EXPECT_EQ(Store_Mail::Directory_Of(c.subject), c.directory) << c.subject;
    }
}

TEST(Store_Mail, MailPartsAreBuiltAsStored)
{
    // 謀, 昞 and 誠 end in the byte of "\\" (D6 5C, 95 5C, D5 5C): a path splits on characters only.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"C:\\a/b\\c d.txt", "c d.txt"}, {"/home/u/a\\b.txt", "b.txt"},          {"plain.txt", "plain.txt"},
        {G("謀略.txt"), G("謀略.txt")},  {G("/home/u/謀略.txt"), G("謀略.txt")}, {G("C:\\誠\\昞昞.txt"), G("昞昞.txt")},
        {G("謀/誠.bin"), G("誠.bin")},
    };
    // Both "/" and "\\" split a path and the last part wins. For example, "C:\\a/b\\c d.txt" gives
    // "c d.txt", and a bare name comes back unchanged.
    for (const auto &[path, name] : names)
        EXPECT_EQ(Store_Mail::File_Name(path), name) << path;
    // The sender is the file name followed by the mailbox in angle brackets, with no space between
    // them.
    EXPECT_EQ(Store_Mail::From(G("照片.jpg"), Mailbox), G("照片.jpg") + "<" + Mailbox + ">");
    EXPECT_EQ(Store_Mail::Subject(G("我的日记")), Store_Mail_Marker + G("我的日记"));
    EXPECT_EQ(Store_Mail::Body(), G("此邮件为 ZANTO 网络U盘 所调用!"));
}

TEST(Store_Mail, FilesAndDirectoriesFromTheRecords)
{
    // The " . " record stands for an empty directory, and the record named like the mailbox is not
    // a file. "work" appears three times and must be listed once.
    const std::vector<Disk_File_Record> records = {
        {"a.txt", "work", 10, 1, {}, {}},         {" . ", "empty dir", 5, 2, {}, {}}, {Mailbox, "work", 5, 3, {}, {}},
        {"b c.txt", G("我的图片"), 7, 4, {}, {}}, {"a.txt", "work", 11, 5, {}, {}},   {"z", "", 1, 6, {}, {}},
    };
    // Expected order is the system directories first, then each further directory once, in the
    // order the records name it: work, empty dir, then the empty name.
    std::vector<std::string> expected = Store_Mail::System_Directories();
    expected.insert(expected.end(), {"work", "empty dir", ""});
    EXPECT_EQ(Store_Mail::Directories(records), expected);
    const auto work = Store_Mail::Files_Of(records, "work", Mailbox);
    ASSERT_EQ(work.size(), 2u) << "two files of one name are both listed; the mailbox record is none";
    // The two "a.txt" records keep the order of their mail numbers, 1 then 5.
    EXPECT_EQ(work[0].mail_number, 1);
    EXPECT_EQ(work[1].mail_number, 5);
    EXPECT_TRUE(Store_Mail::Files_Of(records, "empty dir", Mailbox).empty());
    // Directory names match with letter case, so "Work" finds nothing.
    EXPECT_TRUE(Store_Mail::Files_Of(records, "Work", Mailbox).empty());
}

// The writer and the readers agree on the real servers: what is sent comes back as the same record.
TEST(Store_Mail, StoreMailsRoundTripThroughTheMailbox)
{
    Temp_Program program;
    const Mail_Servers &servers = Servers();
    // Emptying the mailbox first makes the message count below exact.
    servers.Empty_Mailbox(servers.user);
    const std::string me = servers.Address();
    std::string data(100000, 'x');
    // The explicit length 6 keeps the NUL byte. CRLF "." CRLF is the SMTP end-of-data line, so the
    // stored bytes must survive the encoding unchanged.
    data += G("数据") + std::string("\0\r\n.\r\n", 6);
    program.Write(G("文件 一.txt"), data);
    Smtp::Session smtp;
    ASSERT_TRUE(smtp.Login(servers.host, servers.smtp_port, servers.user, servers.password, 60000));
    ASSERT_TRUE(Store_Mail::Send(smtp, G("我的软件"), program.Path(G("文件 一.txt")), me));
    // The path "." sends a directory marker for the new directory, not a file.
    ASSERT_TRUE(Store_Mail::Send(smtp, G("新目录"), ".", me));
    // An ordinary mail in the same mailbox has to be skipped by Is_Store_Mail.
    ASSERT_TRUE(smtp.Send_Mail("just a mail", "body", me, me, me));
    ASSERT_EQ(servers.Wait_For_Count(servers.user, 3), 3);

    Pop3::Session pop3;
    ASSERT_TRUE(pop3.Login(servers.host, servers.pop3_port, servers.user, servers.password, 60000));
    std::vector<long long> sizes;
    int count = 0;
    // With -1, sizes for every message are read. POP3 numbers messages from 1, hence sizes[n - 1]
    // below.
    ASSERT_TRUE(pop3.List_Sizes(-1, sizes, count));
    std::vector<Disk_File_Record> records;
    for (int n = 1; n <= count; ++n) {
        const auto header = pop3.Get_Header(n);
        ASSERT_TRUE(header);
        if (Store_Mail::Is_Store_Mail(header->Subject))
            records.push_back(Store_Mail::Record_From_Mail(*header, sizes[n - 1], n));
    }
    ASSERT_EQ(records.size(), 2u);
    const auto files = Store_Mail::Files_Of(records, G("我的软件"), me);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, G("文件 一.txt"));
    // The record size is the whole mail size from the list, which is larger than the file bytes.
    EXPECT_GT(files[0].size, static_cast<long long>(data.size()));
    const auto directories = Store_Mail::Directories(records);
    // The marker's directory is the last one listed, after the system directories.
    EXPECT_EQ(directories.back(), G("新目录"));

    const auto stored = pop3.Retrieve(files[0].mail_number);
    ASSERT_TRUE(stored && Store_Mail::Is_Store_Mail(stored->Subject));
    EXPECT_TRUE(Store_Mail::Stored_File(*stored) == data);
    const auto marker =
        pop3.Retrieve(records[0].mail_number == files[0].mail_number ? records[1].mail_number : records[0].mail_number);
    ASSERT_TRUE(marker);
    EXPECT_FALSE(Store_Mail::Stored_File(*marker)) << "a directory marker holds no file";
    pop3.Close();

    // The size is read from the file on disk, and the new record takes the next mail number after
    // the count.
    const Disk_File_Record upload = Store_Mail::Record_From_Upload(program.Path(G("文件 一.txt")), "d", count);
    EXPECT_EQ(upload.name, G("文件 一.txt"));
    EXPECT_EQ(upload.size, static_cast<long long>(data.size()));
    EXPECT_EQ(upload.mail_number, count + 1);
}

} // namespace
