/*
 * Checks secret storage against a running keyring and, when no keyring runs, fails quickly with a
 * reason; an environment variable chooses which of the two tests runs and the other skips itself.
 */
#include "platform/secret/Secret_Store.h"

#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Only the presence of the variable counts, so any value, even an empty one, means a keyring is
// running.
bool Keyring_Running() { return std::getenv("ZANTO_TEST_KEYRING") != nullptr; }

// Against a private gnome-keyring (tests/mail/with_keyring.sh).
TEST(Secret_Store, SecretsAreStoredReplacedAndRemoved)
{
    if (!Keyring_Running())
        GTEST_SKIP() << "runs under with_keyring.sh";
    const std::string key = G("帐号设置/密码");
    std::string error;
    // Removing first gives a known empty start; this asserts that Remove succeeds even when
    // nothing was stored under the key.
    ASSERT_TRUE(Secret_Store::Remove(key, &error)) << error;
    EXPECT_FALSE(Secret_Store::Read(key, &error));
    EXPECT_EQ(error, "") << "nothing stored is no failure";
    // Each Write overwrites the last, so every Read must return exactly the newest secret, with
    // leading, inner and trailing blanks and one-character values kept unchanged.
    for (const std::string &secret : {G("密码 with blanks "), std::string("x"), std::string(" ")}) {
        ASSERT_TRUE(Secret_Store::Write(key, secret, &error)) << error;
        EXPECT_EQ(Secret_Store::Read(key), secret);
    }
    ASSERT_TRUE(Secret_Store::Remove(key));
    EXPECT_FALSE(Secret_Store::Read(key));
}

TEST(Secret_Store, WithoutASecretStoreCallsFailFastWithAReason)
{
    if (Keyring_Running())
        GTEST_SKIP() << "runs without a session bus";
    std::string error;
    EXPECT_FALSE(Secret_Store::Write("key", "secret", &error));
    EXPECT_NE(error, "");
    EXPECT_FALSE(Secret_Store::Read("key", &error));
    EXPECT_NE(error, "");
}

} // namespace
