// A program whose mail engine module is missing beside its executable: every session call fails
// with the reason, and the module the build staged in the program folder is not loaded instead.
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/mail/Mail.h"

#include <gtest/gtest.h>

namespace {

void Expect_Not_Loaded(bool ok, const std::string &error)
{
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(G("无法载入邮件组件")), std::string::npos) << Codec::To_Utf8(error);
    EXPECT_NE(error.find(G("找不到文件 ") + Files::From_Native(Files::Native_Path(Program::Directory())) +
                         "/libzanto_mail_engine.so"),
              std::string::npos)
        << "looked for beside the executable: " << Codec::To_Utf8(error);
}

} // namespace

TEST(Mail_Without_Engine, SessionsFailWithTheReasonAndEndQuietly)
{
    Pop3::Session pop3;
    std::string error;
    Expect_Not_Loaded(pop3.Login("127.0.0.1", 110, "user", "password", 1000, &error), error);
    error.clear();
    int count = 0;
    long long size = 0;
    Expect_Not_Loaded(pop3.Status(count, size, &error), error);
    error.clear();
    Expect_Not_Loaded(pop3.Retrieve(1, &error).has_value(), error);
    pop3.Cancel();
    EXPECT_EQ(pop3.Close(), Pop3::Close_Result::Not_Sent);

    Smtp::Session smtp;
    error.clear();
    Expect_Not_Loaded(smtp.Login("127.0.0.1", 25, "", "", 1000, &error), error);
    error.clear();
    Expect_Not_Loaded(smtp.Send_Mail("subject", "body", "a@b", "c@d", "c@d", &error), error);
    EXPECT_FALSE(smtp.Send_Mail("subject", "body", "a@b", "c@d", "c@d")) << "no reason asked for";
}
