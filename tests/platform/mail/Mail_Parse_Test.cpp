/*
 * Exercises Pop3::Parse_Mail on mails built in each test. Header texts must come out as the exact
 * bytes written, whether they arrive as encoded words, raw bytes or folded lines. Broken mails
 * must still give what is readable, with Attachment_Count equal to the size of the attachment
 * list. Attachments in nested multiparts must come back byte for byte. The Max_Mail_Parts bound
 * makes a true second argument throw Too_Many_Parts, while false reads the same mail without
 * throwing. The tests share no state.
 */
#include "platform/mail/Pop3_Parse.h"

#include "platform/core/Codec.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Mails as real servers hand them out, including the broken ones a mailbox collects.
TEST(Mail_Parse, HeaderTextsKeepTheirChineseBytes)
{
    struct Case
    {
        const char *why;
        std::string mail;
        std::string subject;
        std::string display_name;
    };
    const std::string gbk = G("喆镕堃 文件");
    // The expected subject and display name are the gbk bytes themselves, so each encoded-word
    // case must decode back to exactly the bytes that b64 was made from.
    const std::string b64 = QByteArray::fromStdString(gbk).toBase64().toStdString();
    const std::vector<Case> cases = {
        {"gb2312 label on GBK-only characters",
         "Subject: =?gb2312?B?" + b64 + "?=\r\nFrom: =?GB2312?B?" + b64 + "?= <a@b.c>\r\n\r\nbody", gbk, gbk},
        {"raw 8-bit header bytes", "Subject: " + gbk + "\r\nFrom: " + gbk + " <a@b.c>\r\n\r\n", gbk, gbk},
        {"UTF-8 words",
         "Subject: =?UTF-8?B?" + QByteArray("\xe4\xb8\xad\xe6\x96\x87").toBase64().toStdString() + "?=\r\n\r\n",
         G("中文"), ""},
        {"Latin-1 word", "Subject: =?iso-8859-1?Q?caf=E9?=\r\n\r\n", Codec::From_Utf8("caf\xc3\xa9"), ""},
        {"folded subject", "Subject: =?GBK?B?" + b64 + "?=\r\n =?GBK?B?" + b64 + "?=\r\n\r\n", gbk + gbk, ""},
        {"quoted display name", "From: \"Zhang, San\" <z@s.cn>\r\n\r\n", "", "Zhang, San"},
        {"quoted display name keeps its blanks", "From: \"  a b.txt \" <z@s.cn>\r\n\r\n", "", "  a b.txt "},
        {"no display part: the address", "From: <me@zanto.test>\r\n\r\n", "", "me@zanto.test"},
        {"bare address", "From: me@zanto.test\r\n\r\n", "", "me@zanto.test"},
        {"bare address with a comment name", "From: me@zanto.test (Me Myself)\r\n\r\n", "", "Me Myself"},
        {"encoded name with blanks",
         "From: =?GB18030?B?" + QByteArray(" x y ").toBase64().toStdString() + "?= <a@b.c>\r\n\r\n", "", " x y "},
        {"field names in any case, the first one counts", "sUbJeCt: one\r\nSubject: two\r\n\r\n", "one", ""},
        {"no Subject", "From: a <a@b.c>\r\n\r\n", "", "a"},
    };
    // Every case is read with false as the second argument, and the why text labels any failing
    // expectation.
    for (const Case &c : cases) {
        const Pop3::Mail mail = Pop3::Parse_Mail(c.mail, false);
        EXPECT_EQ(mail.Subject, c.subject) << c.why;
        EXPECT_EQ(mail.Sender_Display_Name, c.display_name) << c.why;
    }
}

TEST(Mail_Parse, BrokenMailsGiveWhatCanBeRead)
{
    // The 2,000,000-byte field must neither stop the parse nor hide the Subject written before it.
    const std::string huge_header = "Subject: hello\r\nX-Long: " + std::string(2'000'000, 'a') + "\r\n\r\nbody";
    const std::vector<std::string> broken = {
        "",
        "no header at all",
        "Subject: hello\r\nFrom: x <a@b>", // header block without end
        huge_header,
        "Subject: =?x-unknown-charset?B?aGVsbG8=?=\r\n\r\n",
        "Content-Type: multipart/mixed; boundary=\"b\"\r\nSubject: hello\r\n\r\n--b\r\nContent-Type: "
        "application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n!!!not base64\r\n", // no end boundary
        "Date: not a date\r\nSubject: hello\r\n\r\n",
        "Content-Type: multipart/mixed\r\nSubject: hello\r\n\r\n--\r\n--\r\n", // no boundary parameter
    };
    for (const std::string &bytes : broken) {
        const Pop3::Mail mail = Pop3::Parse_Mail(bytes, true);
        EXPECT_EQ(mail.Attachment_Count, int(mail.Attachments.size()));
        // Only mails that begin with that Subject line must yield it; the empty mail and those
        // with another field first are only checked for a consistent attachment count.
        if (bytes.find("Subject: hello") == 0) {
            EXPECT_EQ(mail.Subject, "hello");
        }
    }
    // An unreadable Date must leave the QDateTime invalid rather than hold some guessed time.
    EXPECT_FALSE(Pop3::Parse_Mail("Date: not a date\r\n\r\n", false).Date.isValid());
}

// Attachments come back byte for byte whatever their length (base64 padding), also from a
// nested multipart and after a part without a closing delimiter.
TEST(Mail_Parse, AttachmentsComeBackWhole)
{
    auto part = [](const std::string &name, const std::string &data) {
        return "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
               "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
               QByteArray::fromStdString(data).toBase64().toStdString() + "\r\n";
    };
    // Lengths 0 to 3 cover every base64 padding case; for example "a" encodes to "YQ==" with two
    // pad signs. The seven bytes hold a zero byte, CRLF and a dot line, which must survive as
    // data.
    for (const std::string &data :
         {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\0\r\n.\r\n\xff", 7)}) {
        // A preamble and a text/plain body come before the nested multipart, so the count of 2
        // shows that the body is not counted and both inner attachments are found one level down.
        const std::string mail =
            "Subject: s\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"out\"\r\n\r\n"
            "preamble\r\n--out\r\nContent-Type: text/plain\r\n\r\nbody\r\n--out\r\n"
            "Content-Type: multipart/mixed; boundary=\"in\"\r\n\r\n--in\r\n" +
            part("first.bin", data) + "--in\r\n" + part("second.bin", data + data) + "--in--\r\n--out--\r\n";
        const Pop3::Mail parsed = Pop3::Parse_Mail(mail, true);
        // ASSERT ends this iteration before Attachments is indexed when the count is wrong.
        ASSERT_EQ(parsed.Attachment_Count, 2) << data.size();
        EXPECT_EQ(parsed.Attachments[0].Name, "first.bin");
        EXPECT_TRUE(parsed.Attachments[0].Data == data) << data.size();
        EXPECT_EQ(parsed.Attachments[1].Name, "second.bin") << "the part decoded in place keeps its name";
        EXPECT_TRUE(parsed.Attachments[1].Data == data + data) << data.size();
    }
}

// A hostile mail of very many tiny parts would cost far more memory than its bytes: refused.
TEST(Mail_Parse, MailsWithMorePartsThanTheBoundAreRefused)
{
    // The nested multipart counts as one part, so the loop writes parts - 1 inner parts. For
    // example, Max_Mail_Parts + 1 nested gives the container plus Max_Mail_Parts text parts.
    auto mail_of = [](int parts, bool nested) {
        std::string mail = "Subject: s\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n";
        if (nested)
            mail += "--b\r\nContent-Type: multipart/mixed; boundary=\"c\"\r\n\r\n";
        const std::string delimiter = nested ? "--c" : "--b";
        for (int i = 0; i < parts - (nested ? 1 : 0); ++i)
            mail += delimiter + "\r\nContent-Type: text/plain\r\n\r\nx\r\n";
        return mail + (nested ? "--c--\r\n--b--\r\n" : "--b--\r\n");
    };
    // The first two cases sit on either side of the bound, and the third crosses it through a
    // nesting level. 100,000 parts is far beyond it.
    const struct
    {
        int parts;
        bool nested;
        bool refused;
    } cases[] = {{Pop3::Max_Mail_Parts, false, false},
                 {Pop3::Max_Mail_Parts + 1, false, true},
                 {Pop3::Max_Mail_Parts + 1, true, true},
                 {100'000, false, true}};
    for (const auto &c : cases) {
        const std::string mail = mail_of(c.parts, c.nested);
        if (c.refused)
            EXPECT_THROW(Pop3::Parse_Mail(mail, true), Pop3::Too_Many_Parts) << c.parts;
        else
            EXPECT_NO_THROW(Pop3::Parse_Mail(mail, true)) << c.parts;
        // The false flag reads the same mail without throwing, whatever its part count.
        EXPECT_NO_THROW(Pop3::Parse_Mail(mail, false)) << "a header read counts no parts";
    }
}

TEST(Mail_Parse, DateIsConvertedToLocalTime)
{
    const Pop3::Mail mail = Pop3::Parse_Mail("Date: Tue, 01 Jun 2021 10:30:00 +0800\r\n\r\n", false);
    // 10:30 at +0800 is 02:30 UTC, and comparing toUTC() keeps the check independent of the test
    // machine's local zone.
    EXPECT_EQ(mail.Date.toUTC(), QDateTime(QDate(2021, 6, 1), QTime(2, 30), QTimeZone::utc()));
}

} // namespace
