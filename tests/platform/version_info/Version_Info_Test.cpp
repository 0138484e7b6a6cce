/*
 * Checks reading of Windows version resources from fixture programs for both architectures, the
 * lookup of string values by name, and bare-name file search along PATH. The fixture folder comes
 * from an environment variable, and each test that needs a missing fixture skips itself. The
 * parsing is checked on every truncation of a real file and on files that are not programs, are
 * missing, or are not regular files.
 */
#include "platform/version_info/Version_Info.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Without the variable, fixtures are looked for in the current directory.
std::string Fixture(const std::string &name)
{
    const char *folder = std::getenv("ZANTO_PE_FIXTURES");
    return std::string(folder ? folder : ".") + "/" + name;
}

// The do/while(false) wrapper makes the macro one statement that takes a trailing semicolon; the
// skip returns from the test.
#define REQUIRE_FIXTURE(path)                                                                                          \
    do {                                                                                                               \
        if (!Files::Exists(path)) {                                                                                    \
            GTEST_SKIP() << "no test program " << path << " (mingw-w64 tools missing)";                                \
        }                                                                                                              \
    } while (false)

// The first translation's table, as the resource script writes it.
const std::vector<std::pair<std::string, std::string>> Chinese_Strings = {
    {"CompanyName", "某某软件公司"},
    {"FileDescription", "版本信息测试程序"},
    {"FileVersion", "1.2.3.4"},
    {"InternalName", "vertest"},
    {"LegalCopyright", "版权所有 (C) 2026"},
    {"OriginalFilename", "vertest.exe"},
    {"ProductName", "测试产品"},
    {"ProductVersion", "1.2"},
    {"Comments", "备注文字"},
    {"LegalTrademarks", "商标"},
    {"PrivateBuild", "内部版"},
    {"SpecialBuild", "特别版"},
};

// The parameter is the architecture part of the fixture name: "i686" gives strings-i686.exe.
class Version_Strings : public ::testing::TestWithParam<const char *>
{
};

TEST_P(Version_Strings, TwelveStringsOfTheFirstTranslation)
{
    std::string path = Fixture(std::string("strings-") + GetParam() + ".exe");
    REQUIRE_FIXTURE(path);
    std::string error;
    std::optional<Version_Info::Resource> read = Version_Info::Read(path, &error);
    ASSERT_TRUE(read) << error;
    const Version_Info::Resource &resource = *read;
    ASSERT_TRUE(resource.Has_Translation);
    // The key writes the low 16 bits before the high ones: 0x04B00804 becomes "0804" then "04B0".
    EXPECT_EQ(resource.Translation, 0x04B00804u);
    EXPECT_EQ(Version_Info::Translation_Key(resource), "080404B0");
    // The file holds the English table first and the Chinese one with a lower-case key.
    ASSERT_EQ(resource.Tables.size(), 2u);
    for (const auto &[name, value] : Chinese_Strings)
        EXPECT_EQ(Version_Info::Value(resource, name), G(value)) << name;
    // A lower-case name still finds the value, so name lookup ignores case.
    EXPECT_EQ(Version_Info::Value(resource, "companyname"), G("某某软件公司"));
    EXPECT_EQ(Version_Info::Value(resource, "NoSuchString"), "");
}

// A file cut anywhere reads as "no resource" or exactly as the whole file: every offset is checked.
TEST_P(Version_Strings, TruncatedFilesNeverReadWrongValues)
{
    std::string path = Fixture(std::string("strings-") + GetParam() + ".exe");
    REQUIRE_FIXTURE(path);
    std::string bytes = Files::Read_File(path);
    // Every prefix from zero bytes to the whole file is parsed, so the run time grows with the
    // square of the file size.
    for (size_t length = 0; length <= bytes.size(); ++length) {
        std::optional<Version_Info::Resource> resource = Version_Info::Parse(std::string_view(bytes).substr(0, length));
        // A cut that fails to parse is accepted; any successful parse, and the full file in all
        // cases, must give the exact value.
        if (resource || length == bytes.size()) {
            // At full length a failed parse gives an empty resource, whose empty value fails the
            // comparison.
            EXPECT_EQ(Version_Info::Value(resource.value_or(Version_Info::Resource {}), "SpecialBuild"), G("特别版"))
                << "cut at " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothWidths, Version_Strings, ::testing::Values("i686", "x86_64"));

TEST(Version_Info, FilesWithoutStringsGiveNothing)
{
    QTemporaryDir temp;
    std::string pipe = Codec::From_Unicode(temp.filePath("pipe"));
    // A FIFO that nobody writes to; opening it for reading would block, so Read must reject it
    // before opening.
    ASSERT_EQ(::mkfifo(Codec::To_Utf8(pipe).c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        std::string error; // "" when a resource is found
    };
    const Case cases[] = {
        {Fixture("plain-i686.exe"), "not a Windows program file with resources"},
        {Fixture("plain-x86_64.exe"), "not a Windows program file with resources"},
        {Fixture("no_translation-x86_64.exe"), ""},                      // strings, but no translation to find them by
        {"/proc/self/exe", "not a Windows program file with resources"}, // a Linux program
        {Codec::From_Unicode(temp.filePath("missing.exe")), "cannot open the file: No such file or directory"},
        {Codec::From_Unicode(temp.path()), "not a regular file"},
        {pipe, "not a regular file"}, // must not wait for a writer
    };
    for (const Case &test : cases) {
        // Fixture("") is the fixture folder followed by "/", so only absent fixture files are
        // skipped; the other cases always run.
        if (test.path.starts_with(Fixture("")) && !Files::Exists(test.path))
            continue;
        std::string error;
        std::optional<Version_Info::Resource> read = Version_Info::Read(test.path, &error);
        EXPECT_EQ(read.has_value(), test.error.empty()) << test.path;
        EXPECT_EQ(error, test.error) << test.path;
        // Failed reads and reads without a translation must both show no translation key and no
        // values.
        const Version_Info::Resource resource = read.value_or(Version_Info::Resource {});
        EXPECT_FALSE(resource.Has_Translation) << test.path;
        EXPECT_EQ(Version_Info::Translation_Key(resource), "") << test.path;
        EXPECT_EQ(Version_Info::Value(resource, "CompanyName"), "") << test.path;
    }
}

// Restores PATH when the test ends; an unset PATH comes back set to the empty string.
class Path_Guard
{
public:
    Path_Guard()
        : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
    }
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
    // The search must pass over the missing folder and the folder named tool.exe in first, and
    // take second before third.
    std::string path = root + "/missing:" + root + "/first:" + root + "/second:" + root + "/third";
    ::setenv("PATH", Codec::To_Utf8(path).c_str(), 1);

    EXPECT_EQ(Version_Info::Find_File("tool.exe"), root + "/second/tool.exe");
    EXPECT_EQ(Version_Info::Find_File(G("版本.exe")), root + "/second/" + G("版本.exe"));
    // A path with folders is returned as given, even though an earlier PATH entry holds a file of
    // that name.
    EXPECT_EQ(Version_Info::Find_File(root + "/third/tool.exe"), root + "/third/tool.exe");
    for (const char *missing : {"nothing.exe", "second/tool.exe" /* a name with a folder is not searched for */, ""}) {
        std::string error;
        EXPECT_EQ(Version_Info::Find_File(missing, &error), std::nullopt) << missing;
        EXPECT_EQ(error, "no such file") << missing;
    }
}

} // namespace

// An empty value reads as "", as a missing one does: the version list shows no line for either.
TEST(Version_Info, EmptyValuesGiveNothing)
{
    // This fixture has the translation but empty Comments and CompanyName values.
    std::string path = Fixture("empty_values-i686.exe");
    REQUIRE_FIXTURE(path);
    std::optional<Version_Info::Resource> read = Version_Info::Read(path);
    ASSERT_TRUE(read);
    const Version_Info::Resource &resource = *read;
    EXPECT_EQ(Version_Info::Translation_Key(resource), "080404B0");
    EXPECT_EQ(Version_Info::Value(resource, "Comments"), "");
    EXPECT_EQ(Version_Info::Value(resource, "CompanyName"), "");
    EXPECT_EQ(Version_Info::Value(resource, "ProductName"), G("产品"));
}
