/*
 * Tests the account table stored in UCARD/Database.edb against the table-database calls used for
 * reading and writing it. Each fixture test gets its own Temp_Program and closes the account file
 * in TearDown. The tests cover five areas: the exact bytes of the template written when the file
 * is missing, append/replace/delete/purge order, reads and writes with no current record, cutting
 * over-long values, and the current-file switching between opened files. They also check that
 * damaged files are read only as far as their bytes allow and are never written, and how a
 * mailbox's defaults are derived.
 */
#include "mail/Account_Database.h"
#include "platform/table_database/Table_Database.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

namespace {

using namespace Table_Database;

std::string Mailbox_Field() { return G("邮箱"); }

/** Every record's mailbox, listed as the windows list them. */
std::vector<std::string> Listed()
{
    std::vector<std::string> mailboxes;
    Go_First_Record();
    for (int i = 1; i <= Record_Count(); ++i) {
        mailboxes.push_back(Read_Field(Mailbox_Field()));
        Skip_Records(1);
    }
    return mailboxes;
}

// Builds a record holding only the mailbox, then lets Apply_Mailbox_Defaults fill in the login,
// the servers and the ports from it.
Mail_Account_Record Account(const std::string &mailbox)
{
    Mail_Account_Record record {mailbox, "", "", "", "", ""};
    Account_Database::Apply_Mailbox_Defaults(mailbox, record);
    return record;
}

class Account_Table : public ::testing::Test
{
protected:
    // The account file is closed after every test so that the next test's Ensure_And_Open starts
    // from a closed file.
    void TearDown() override { Close_Database(Account_Database::Path()); }
    Temp_Program m_program;
};

TEST_F(Account_Table, MissingFileIsWrittenAsTheTemplate)
{
    ASSERT_FALSE(Files::Exists(m_program.Path("UCARD")));
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    const std::string bytes = m_program.Read("UCARD/Database.edb");
    // 548 bytes is a 116-byte header followed by six 72-byte field descriptors (116 + 6 × 72),
    // with no records after them.
    ASSERT_EQ(bytes.size(), 548u);
    const std::string head("WEDB\x00\x00\x01\x00\xC8\x5B\x9A\x83\x6A\xCC\xE2\x40\x00\x00\x00\x00\x21\x00\x00\x00"
                           "\xCC\x00\x00\x00",
                           28);
    EXPECT_EQ(bytes.substr(0, 28), head);
    EXPECT_EQ(bytes.substr(28, 84), std::string(84, '\0'));
    EXPECT_EQ(bytes.substr(112, 4), std::string("\x06\x00\x00\x00", 4));
    struct Descriptor
    {
        const char *name;
        unsigned char offset, width;
    };
    const Descriptor descriptors[] = {{"邮箱", 4, 70},       {"登陆帐号", 74, 50},    {"发送服务器", 124, 20},
                                      {"发送端口", 144, 20}, {"接收服务器", 164, 20}, {"接收端口", 184, 20}};
    // Each 72-byte descriptor holds the zero-padded name in bytes 0–19, then three 4-byte words at
    // byte 20: a fixed word, the field's offset in the record and its width. The remaining 40
    // bytes are zero.
    for (int i = 0; i < 6; ++i) {
        const std::string d = bytes.substr(116 + 72 * i, 72);
        const std::string name = G(descriptors[i].name);
        EXPECT_EQ(d.substr(0, 20), name + std::string(20 - name.size(), '\0'));
        EXPECT_EQ(d.substr(20, 12), std::string("\x0A\0\0\0", 4) + std::string(1, char(descriptors[i].offset)) +
                                        std::string(3, '\0') + std::string(1, char(descriptors[i].width)) +
                                        std::string(3, '\0'));
        EXPECT_EQ(d.substr(32), std::string(40, '\0'));
    }
    EXPECT_EQ(Record_Count(), 0);
    EXPECT_EQ(Read_Field(Mailbox_Field()), "");
}

TEST_F(Account_Table, ExistingFileIsNeverReplacedByTheTemplate)
{
    // A zero-length file already sits at the path, so Ensure_And_Open must open it as it is. The
    // failed append shows that a file without a valid header cannot be written.
    m_program.Write("UCARD/Database.edb", "");
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    EXPECT_EQ(Record_Count(), 0);
    EXPECT_FALSE(Append_Record(Account_Database::Values(Account("a@b.c"))));
    EXPECT_EQ(m_program.Read("UCARD/Database.edb"), "");
}

TEST_F(Account_Table, AppendReplaceDeleteAndPurgeKeepFileOrder)
{
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    for (const char *mailbox : {"one@a.cn", "two@b.cn", "three@c.cn"})
        ASSERT_TRUE(Append_Record(Account_Database::Values(Account(mailbox))));
    EXPECT_EQ(Listed(), (std::vector<std::string> {"one@a.cn", "two@b.cn", "three@c.cn"}));

    Go_To_Record(3);
    const Mail_Account_Record third = Account_Database::Read_Current();
    EXPECT_EQ(third.login, "three");
    EXPECT_EQ(third.smtp_server, "smtp.c.cn");
    EXPECT_EQ(third.pop3_port, "110");

    Go_To_Record(2);
    ASSERT_TRUE(Replace_Record(Account_Database::Values(Account("deux@b.cn"))));
    ASSERT_TRUE(Delete_Record());
    EXPECT_EQ(Record_Count(), 3) << "marked, not yet purged";
    ASSERT_TRUE(Purge_Deleted_Records());
    EXPECT_EQ(Listed(), (std::vector<std::string> {"one@a.cn", "three@c.cn"}));

    // What was written is what a new open reads.
    Close_Database(Account_Database::Path());
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    EXPECT_EQ(Listed(), (std::vector<std::string> {"one@a.cn", "three@c.cn"}));
    // Two records of 204 bytes each follow the 548-byte template. 204 is where the last field
    // ends: offset 184 plus width 20.
    EXPECT_EQ(Files::Size(Account_Database::Path()), 548 + 2 * 204);
}

TEST_F(Account_Table, NoCurrentRecordReadsEmptyAndChangesNothing)
{
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    ASSERT_TRUE(Append_Record(Account_Database::Values(Account("one@a.cn"))));
    const std::string before = m_program.Read("UCARD/Database.edb");
    // Position 0 comes before the first record, 2 lies past the only record, and -1 is negative;
    // none of them gives a current record.
    for (int n : {0, 2, -1}) {
        Go_To_Record(n);
        EXPECT_EQ(Read_Field(Mailbox_Field()), "");
        EXPECT_FALSE(Replace_Record({"x"}));
        EXPECT_FALSE(Delete_Record());
    }
    Go_To_Record(1);
    EXPECT_EQ(Read_Field(G("没有的字段")), "");
    EXPECT_EQ(m_program.Read("UCARD/Database.edb"), before);
}

TEST_F(Account_Table, ValuesLongerThanTheirFieldAreCutAtAWholeCharacter)
{
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    const std::string long_login = "a" + G("中文中文中文中文中文中文中文中文中文中文中文中文中文中文"); // 57 bytes
    ASSERT_TRUE(Append_Record({std::string(80, 'm'), long_login, "", "", "", ""}));
    Go_To_Record(1);
    EXPECT_EQ(Read_Field(Mailbox_Field()), std::string(70, 'm'));
    // The login field is 50 bytes wide. The 57-byte value is one byte plus 28 two-byte characters,
    // so the 50th byte would start half a character and the read stops at 49.
    EXPECT_EQ(Read_Field(G("登陆帐号")), long_login.substr(0, 49)) << "not half a character";
}

TEST_F(Account_Table, WindowsOpeningOneFileShareItsPosition)
{
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    for (const char *mailbox : {"one@a.cn", "two@b.cn"})
        Append_Record(Account_Database::Values(Account(mailbox)));
    m_program.Write("other.edb", Account_Database::Template());
    ASSERT_TRUE(Open_Database(m_program.Path("other.edb")));
    EXPECT_EQ(Record_Count(), 0) << "the file opened last is current";
    Close_Database(m_program.Path("other.edb"));
    EXPECT_EQ(Record_Count(), 2) << "the one opened before is current again";
    Go_To_Record(2);
    // Reopening the account file returns to its existing state instead of rewinding, so the
    // position set at record 2 still holds.
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    EXPECT_EQ(Read_Field(Mailbox_Field()), "two@b.cn");
}

// Damaged files: opened without a crash, read as far as they make sense, never written.
TEST_F(Account_Table, DamagedFilesAreReadAsFarAsPossibleAndNeverWritten)
{
    std::string good = Account_Database::Template();
    ASSERT_TRUE(Account_Database::Ensure_And_Open());
    Append_Record(Account_Database::Values(Account("one@a.cn")));
    Append_Record(Account_Database::Values(Account("two@b.cn")));
    Close_Database(Account_Database::Path());
    good = m_program.Read("UCARD/Database.edb");

    // Writes value little-endian into four bytes starting at at, changing a copy of the file.
    auto with_u32 = [](std::string bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (8 * i));
        return bytes;
    };
    struct Case
    {
        const char *why;
        std::string bytes;
        std::vector<std::string> readable;
    };
    // The header word at byte 16 holds the record count, byte 24 the record length and byte 112
    // the field count. Byte 116 + 28 is the first descriptor's width. With length 205, the 408
    // record bytes hold only one whole record. With five fields, records are taken to start at the
    // sixth descriptor, so the first record's mailbox overlaps that descriptor's name.
    const std::vector<Case> cases = {
        {"truncated in a record", good.substr(0, good.size() - 10), {"one@a.cn"}},
        {"truncated in the header", good.substr(0, 60), {}},
        {"wrong magic", "WEDC" + good.substr(4), {}},
        {"more records claimed", with_u32(good, 16, 1000), {"one@a.cn", "two@b.cn"}},
        {"more fields claimed", with_u32(good, 112, 0x7FFFFFFF), {}},
        {"field past its record", with_u32(good, 116 + 28, 250), {"", ""}},
        {"record length zero", with_u32(good, 24, 0), {}},
        {"fewer records claimed", with_u32(good, 16, 1), {"one@a.cn"}},
        {"record longer than its fields", with_u32(good, 24, 205), {"one@a.cn"}},
        {"fewer fields claimed", with_u32(good, 112, 5), {G("端口"), ""}},
        {"a partial record after the last", good + std::string(7, '\0'), {"one@a.cn", "two@b.cn"}},
    };
    for (const Case &c : cases) {
        m_program.Write("bad.edb", c.bytes);
        const std::string path = m_program.Path("bad.edb");
        ASSERT_TRUE(Open_Database(path)) << c.why;
        EXPECT_EQ(Listed(), c.readable) << c.why;
        // Every write call must fail on a damaged file; the byte comparison after Close_Database
        // confirms that the file was left untouched.
        EXPECT_FALSE(Append_Record({"x@y.z"})) << c.why;
        Go_First_Record();
        EXPECT_FALSE(Replace_Record({"x@y.z"})) << c.why;
        EXPECT_FALSE(Delete_Record()) << c.why;
        EXPECT_FALSE(Purge_Deleted_Records()) << c.why;
        Close_Database(path);
        EXPECT_EQ(m_program.Read("bad.edb"), c.bytes) << c.why;
    }
}

TEST(Mailbox_Defaults, DeriveLoginServersAndEmptyPorts)
{
    struct Case
    {
        std::string mailbox, smtp_port, pop3_port;
        bool derived;
        Mail_Account_Record expected;
    };
    // Non-empty login and server values show which fields derivation overwrites. The mailbox slot
    // itself is never set by Apply_Mailbox_Defaults.
    const Mail_Account_Record untouched {"", "typed", "s", "", "p", ""};
    const std::vector<Case> cases = {
        {"user@163.com", "", "", true, {"", "user", "smtp.163.com", "25", "pop3.163.com", "110"}},
        {"user@163.com", "465", "995", true, {"", "user", "smtp.163.com", "465", "pop3.163.com", "995"}},
        {"@qq.com", "", "", true, {"", "", "smtp.qq.com", "25", "pop3.qq.com", "110"}},
        {"a@b@c", "", "", true, {"", "a", "smtp.b", "25", "pop3.b", "110"}},
        {"user@", "", "", false, untouched},
        {"nobody", "", "", false, untouched},
        {"", "", "", false, untouched},
    };
    for (const Case &c : cases) {
        Mail_Account_Record boxes = untouched;
        boxes.smtp_port = c.smtp_port;
        boxes.pop3_port = c.pop3_port;
        Mail_Account_Record expected = c.expected;
        // When derivation fails the record must stay exactly as it was, including the ports the
        // case put in.
        if (!c.derived) {
            expected.smtp_port = c.smtp_port;
            expected.pop3_port = c.pop3_port;
        }
        EXPECT_EQ(Account_Database::Apply_Mailbox_Defaults(c.mailbox, boxes), c.derived) << c.mailbox;
        EXPECT_EQ(Account_Database::Values(boxes), Account_Database::Values(expected)) << c.mailbox;
    }
}

} // namespace
