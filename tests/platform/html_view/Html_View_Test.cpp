/*
 * Checks two things. First, that Web_Address::From_Bytes percent-encodes only what the engine
 * cannot take: non-ASCII bytes, whitespace, and a % that is not followed by two hex digits. Valid
 * escapes, +, $ and : pass unchanged. Second, that when run as root an Html_View does not start
 * its engine while the sandbox is on.
 */
#include "platform/html_view/Html_View.h"
#include "platform/html_view/Web_Address.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

TEST(Web_Address, OnlyBytesTheEngineCannotTakeAreEncoded)
{
    const std::pair<std::string, std::string> cases[] = {
        {"http://h/s?q=abc&x=1", "http://h/s?q=abc&x=1"},
        {"http://h/s?q=\xD6\xD0\xCE\xC4", "http://h/s?q=%D6%D0%CE%C4"},
        {"http://h/s?q=a b\tc\r\nd", "http://h/s?q=a%20b%09c%0D%0Ad"},
        {"http://h/s?q=%CE%C4&r=100%", "http://h/s?q=%CE%C4&r=100%25"},
        {"http://h/s?q=%zz%4", "http://h/s?q=%25zz%254"},
        {"http://h/pa?p=1:$:13", "http://h/pa?p=1:$:13"},
        {"http://h/s?q=+x+", "http://h/s?q=+x+"},
    };
    for (const auto &[address, sent] : cases)
        EXPECT_EQ(Web_Address::From_Bytes(address).toEncoded().toStdString(), sent) << address;
}

TEST(Html_View, AsRootTheEngineStartsOnlyWithoutItsSandbox)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "not root";
    const char *before = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
    // Saved first and restored at the end, so that only the sandbox setting this test needs is in
    // force for the view. A value that was unset before stays unset.
    unsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    Html_View view;
    EXPECT_FALSE(view.Is_Running()) << "the engine would end the process";
    view.Navigate("http://127.0.0.1:1/");
    // Navigating with no engine running leaves the status text empty.
    EXPECT_EQ(view.Status_Text(), "");
    if (before)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", before, 1);
}

} // namespace
