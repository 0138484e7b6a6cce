#include "platform/version_info/Version_Info.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::string Fixture(const std::string &name)
{
    const char *folder = std::getenv("ZANTO_PE_FIXTURES");
    return std::string(folder ? folder : ".") + "/" + name;
}

#define REQUIRE_FIXTURE(path)                                                                                          \
    do {                                                                                                               \
        if (!Files::Exists(path)) {                                                                                    \
            GTEST_SKIP() << "no test program " << path << " (mingw-w64 tools missing)";                                \
        }                                                                                                              \
    } while (false)

// The first translation's table, as the resource script writes it.
const std::vector<std::pair<std::string, std::string>> Chinese_Strings = {
    {"CompanyName", "某某软件公司"},   {"FileDescription", "版本信息测试程序"},
    {"FileVersion", "1.2.3.4"},        {"InternalName", "vertest"},
    {"LegalCopyright", "版权所有 (C) 2026"}, {"OriginalFilename", "vertest.exe"},
    {"ProductName", "测试产品"},       {"ProductVersion", "1.2"},
    {"Comments", "备注文字"},          {"LegalTrademarks", "商标"},
    {"PrivateBuild", "内部版"},        {"SpecialBuild", "特别版"},
};

class Version_Strings : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Version_Strings, TwelveStringsOfTheFirstTranslation)
{
    std::string path = Fixture(std::string("strings-") + GetParam() + ".exe");
    REQUIRE_FIXTURE(path);
    Version_Info::Resource resource = Version_Info::Read(path);
    ASSERT_TRUE(resource.Found);
    ASSERT_TRUE(resource.Has_Translation);
    EXPECT_EQ(resource.Translation, 0x04B00804u);
    EXPECT_EQ(Version_Info::Translation_Key(resource), "080404B0");
    // The file holds the English table first and the Chinese one with a lower-case key.
    ASSERT_EQ(resource.Tables.size(), 2u);
    for (const auto &[name, value] : Chinese_Strings)
        EXPECT_EQ(Version_Info::Value(resource, name), G(value)) << name;
    EXPECT_EQ(Version_Info::Value(resource, "companyname"), G("某某软件公司"));
    EXPECT_EQ(Version_Info::Value(resource, "NoSuchString"), "");
}

// A file cut anywhere reads as "no resource" or exactly as the whole file: every offset is checked.
TEST_P(Version_Strings, TruncatedFilesNeverReadWrongValues)
{
    std::string path = Fixture(std::string("strings-") + GetParam() + ".exe");
    REQUIRE_FIXTURE(path);
    std::string bytes = Files::Read_File(path);
    for (size_t length = 0; length <= bytes.size(); ++length) {
        Version_Info::Resource resource = Version_Info::Parse(std::string_view(bytes).substr(0, length));
        if (resource.Found || length == bytes.size()) {
            EXPECT_EQ(Version_Info::Value(resource, "SpecialBuild"), G("特别版")) << "cut at " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothWidths, Version_Strings, ::testing::Values("i686", "x86_64"));

TEST(Version_Info, FilesWithoutStringsGiveNothing)
{
    QTemporaryDir temp;
    std::string pipe = Codec::From_Unicode(temp.filePath("pipe"));
    ASSERT_EQ(::mkfifo(Codec::To_Utf8(pipe).c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        bool found;
    };
    const Case cases[] = {
        {Fixture("plain-i686.exe"), false},
        {Fixture("plain-x86_64.exe"), false},
        {Fixture("no_translation-x86_64.exe"), true}, // strings, but no translation to find them by
        {"/proc/self/exe", false},                    // a Linux program
        {Codec::From_Unicode(temp.filePath("missing.exe")), false},
        {Codec::From_Unicode(temp.path()), false},
        {pipe, false}, // must not wait for a writer
    };
    for (const Case &test : cases) {
        if (test.path.starts_with(Fixture("")) && !Files::Exists(test.path))
            continue;
        Version_Info::Resource resource = Version_Info::Read(test.path);
        EXPECT_EQ(resource.Found, test.found) << test.path;
        EXPECT_FALSE(resource.Has_Translation) << test.path;
        EXPECT_EQ(Version_Info::Translation_Key(resource), "") << test.path;
        EXPECT_EQ(Version_Info::Value(resource, "CompanyName"), "") << test.path;
    }
}

class Path_Guard
{
public:
    Path_Guard() : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "") {}
    ~Path_Guard() { ::setenv("PATH", m_saved.c_str(), 1); }

private:
    std::string m_saved;
};

TEST(Version_Info, FindsBareNamesAsGivenThenAlongPath)
{
    QTemporaryDir temp;
    std::string root = Codec::From_Unicode(temp.path());
    Files::Create_Folder(root + "/first/tool.exe"); // a folder of that name does not count
    Files::Create_Folder(root + "/second");
    Files::Create_Folder(root + "/third");
    Files::Write_File(root + "/second/tool.exe", "MZ");
    Files::Write_File(root + "/second/" + G("版本.exe"), "MZ");
    Files::Write_File(root + "/third/tool.exe", "MZ");
    Path_Guard guard;
    std::string path = root + "/missing:" + root + "/first:" + root + "/second:" + root + "/third";
    ::setenv("PATH", Codec::To_Utf8(path).c_str(), 1);

    EXPECT_EQ(Version_Info::Find_File("tool.exe"), root + "/second/tool.exe");
    EXPECT_EQ(Version_Info::Find_File(G("版本.exe")), root + "/second/" + G("版本.exe"));
    EXPECT_EQ(Version_Info::Find_File(root + "/third/tool.exe"), root + "/third/tool.exe");
    EXPECT_EQ(Version_Info::Find_File("nothing.exe"), "");
    EXPECT_EQ(Version_Info::Find_File("second/tool.exe"), ""); // a name with a folder is not searched for
    EXPECT_EQ(Version_Info::Find_File(""), "");
}

} // namespace

// An empty value reads as "", as a missing one does: the version list shows no line for either.
TEST(Version_Info, EmptyValuesGiveNothing)
{
    std::string path = Fixture("empty_values-i686.exe");
    REQUIRE_FIXTURE(path);
    Version_Info::Resource resource = Version_Info::Read(path);
    ASSERT_TRUE(resource.Found);
    EXPECT_EQ(Version_Info::Translation_Key(resource), "080404B0");
    EXPECT_EQ(Version_Info::Value(resource, "Comments"), "");
    EXPECT_EQ(Version_Info::Value(resource, "CompanyName"), "");
    EXPECT_EQ(Version_Info::Value(resource, "ProductName"), G("产品"));
}
