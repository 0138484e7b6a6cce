/*
 * Exercises the zip archive layer through real folders in a temporary program folder. Trees are
 * compared with Tree, a map from relative path to bytes or to a folder or link tag. Hostile
 * archives come from Zip_Craft and cover climbing names, links, devices, unflagged names and size
 * bombs. Set_Size_Limit sets a global limit, so Size_Limit_Guard puts it back to 0 whenever a test
 * leaves its scope.
 */
#include "platform/archive/Archive.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include "Temp_Program.h"
#include "Zip_Craft.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace fs = std::filesystem;

namespace {

// Every folder and file below root by relative on-disk path; files map to their bytes, folders
// to "<folder>", links to "<link>".
std::map<std::string, std::string> Tree(const fs::path &root)
{
    // recursive_directory_iterator does not follow folder links by default, so a link shows up
    // once as "<link>" and its target is never walked. is_symlink is tested first because
    // is_directory follows the link.
    std::map<std::string, std::string> tree;
    for (const auto &entry : fs::recursive_directory_iterator(root)) {
        std::string name = entry.path().lexically_relative(root).generic_string();
        if (entry.is_symlink())
            tree[name] = "<link>";
        else if (entry.is_directory())
            tree[name] = "<folder>";
        else
            tree[name] = Files::Read_File(Files::From_Native(entry.path()));
    }
    return tree;
}

// A fixed seed gives the same bytes on every run. Random bytes do not compress, which keeps
// big.bin near its real size inside the archive.
std::string Random_Bytes(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = char(random());
    return bytes;
}

void Write(const std::string &path, const std::string &bytes)
{
    // The parent folder is made first so that nested paths such as root/2024/05/07.DIL can be
    // written. The ASSERT returns only from this helper.
    Files::Create_Folder(Files::From_Native(Files::Native_Path(path).parent_path()));
    ASSERT_TRUE(Files::Write_File(path, bytes));
}

// The diary-like tree of the round trip: GBK names (one whose second byte is "\"), an empty month
// folder, an empty file, a large file that does not compress.
void Write_Sample_Tree(const std::string &root)
{
    // 2024/06 stays empty to check that empty folders survive the round trip.
    Files::Create_Folder(root + "/2024/06");
    Write(root + "/2024/05/07.DIL", Random_Bytes(3000, 1));
    Write(root + "/2024/05/" + G("抃喜 日记.DIL"), G("五月的日记"));
    // The backslash between the two names works as a folder separator. The archive entry looked up
    // later is "旅行/北京/长城.txt".
    Write(root + "/" + G("旅行") + "\\" + G("北京/长城.txt"), "");
    Write(root + "/big.bin", Random_Bytes(3 << 20, 2));
}

class Size_Limit_Guard
{
public:
    explicit Size_Limit_Guard(std::uint64_t bytes) { Archive::Set_Size_Limit(bytes); }
    // Resetting to 0 on destruction keeps the limit from leaking into later tests, even when an
    // assertion ends the test early.
    ~Size_Limit_Guard() { Archive::Set_Size_Limit(0); }
};

} // namespace

TEST(Archive, FolderRoundTripIsByteExactWithGbkNames)
{
    Temp_Program program;
    std::string source = program.Path(G("日记备份"));
    Write_Sample_Tree(source);
    std::string archive = program.Path(G("备份 一.DBAK"));
    // The trailing separator on the source still packs the folder's contents at the root of the
    // archive, since the restored tree must equal the source tree.
    ASSERT_TRUE(Archive::Compress(source + "\\", archive));

    // The target does not exist yet and ends with a slash. Extract has to create both nested
    // folders.
    std::string target = program.Path(G("还原") + "/DIARY/");
    Archive::Extract_Report report;
    std::string error;
    ASSERT_TRUE(Archive::Extract(archive, target, report, &error)) << error;
    EXPECT_EQ(Tree(Files::Native_Path(target)), Tree(Files::Native_Path(source)));
    EXPECT_TRUE(fs::exists(Files::Native_Path(target) / "2024" / "05" / "抃喜 日记.DIL"));
    // Folders are not counted. The four files are 07.DIL, the diary file, 长城.txt and big.bin.
    EXPECT_EQ(report.files, 4);
    EXPECT_EQ(report.skipped, 0);

    // Names are stored as flagged UTF-8: read strictly by the zip rules they come back unchanged.
    zip_t *zip = zip_open(Files::Native_Path(archive).c_str(), ZIP_RDONLY, nullptr);
    ASSERT_NE(zip, nullptr);
    // ZIP_FL_ENC_RAW matches the stored bytes. ZIP_FL_ENC_STRICT decodes as UTF-8 only when the
    // UTF-8 flag is set, so getting the same string back shows both the encoding and the flag.
    zip_int64_t index = zip_name_locate(zip, "旅行/北京/长城.txt", ZIP_FL_ENC_RAW);
    ASSERT_GE(index, 0);
    EXPECT_STREQ(zip_get_name(zip, zip_uint64_t(index), ZIP_FL_ENC_STRICT), "旅行/北京/长城.txt");
    zip_discard(zip);
}

TEST(Archive, SingleFileIsStoredUnderItsOwnName)
{
    Temp_Program program;
    std::string scratch = program.Path("temp/RegBack.reg");
    Files::Create_Folder(program.Path("temp"));
    Files::Write_File(scratch, "[org/example]\nkey='value'\n");
    std::string archive = program.Path("backup.rbak");
    // Whatever already sits at the archive path is overwritten, not opened as a zip.
    Files::Write_File(archive, "an older file that is not an archive");
    ASSERT_TRUE(Archive::Compress(scratch, archive)) << "the chosen file is replaced";

    std::string target = program.Path("restore");
    ASSERT_TRUE(Archive::Extract(archive, target));
    EXPECT_EQ(Tree(Files::Native_Path(target)),
              (std::map<std::string, std::string> {{"RegBack.reg", "[org/example]\nkey='value'\n"}}));
}

TEST(Archive, LinksInTheSourceAreReadAsFilesAndNeverEntered)
{
    Temp_Program program;
    program.Write("elsewhere/secret.txt", "not part of the backup");
    program.Write("source/a.txt", "a");
    fs::path source = Files::Native_Path(program.Path("source"));
    // The file link comes back as a plain copy of a.txt. The folder link and the dangling link
    // leave nothing, so secret.txt never enters the archive.
    fs::create_symlink(source / "a.txt", source / "to-file");
    fs::create_directory_symlink(Files::Native_Path(program.Path("elsewhere")), source / "to-folder");
    fs::create_symlink(source / "missing", source / "broken");
    ASSERT_TRUE(Archive::Compress(program.Path("source"), program.Path("s.zip")));
    ASSERT_TRUE(Archive::Extract(program.Path("s.zip"), program.Path("out")));
    EXPECT_EQ(Tree(Files::Native_Path(program.Path("out"))),
              (std::map<std::string, std::string> {{"a.txt", "a"}, {"to-file", "a"}}));
}

TEST(Archive, EmptyFolderMakesAnEmptyArchive)
{
    Temp_Program program;
    Files::Create_Folder(program.Path("empty"));
    ASSERT_TRUE(Archive::Compress(program.Path("empty"), program.Path("e.zip")));
    EXPECT_TRUE(Archive::Extract(program.Path("e.zip"), program.Path("out")));
    // "out" must exist even though it is empty, because the recursive iterator in Tree throws on a
    // missing root.
    EXPECT_TRUE(Tree(Files::Native_Path(program.Path("out"))).empty());
}

TEST(Archive, ExtractingOverAFolderReplacesSameNamesAndKeepsTheRest)
{
    Temp_Program program;
    program.Write("backup/2024/05/07.DIL", "new day");
    program.Write("diary/2024/05/07.DIL", "old day");
    program.Write("diary/2024/05/08.DIL", "kept");
    ASSERT_TRUE(Archive::Compress(program.Path("backup"), program.Path("b.zip")));
    ASSERT_TRUE(Archive::Extract(program.Path("b.zip"), program.Path("diary")));
    EXPECT_EQ(program.Read("diary/2024/05/07.DIL"), "new day");
    EXPECT_EQ(program.Read("diary/2024/05/08.DIL"), "kept");
    // Exactly two entries means 07.DIL was replaced in place, 08.DIL was kept, and no extra file
    // was left beside them.
    EXPECT_EQ(Files::Find(program.Path("diary/2024/05/*")).size(), 2u) << "no temporary file is left";
}

TEST(Archive, FailuresAreReportedAndLeaveFilesAlone)
{
    Temp_Program program;
    program.Write("src/a.txt", Random_Bytes(50000, 3));
    program.Write("file.txt", "a file");
    struct Compress_Case
    {
        const char *source;
        const char *archive;
        const char *error;
    } compress_cases[] = {
        {"missing", "x.zip", "cannot read the file or folder to pack"},
        {"src", "no/such/folder/x.zip", "cannot write the archive"},
        {"src", "file.txt/x.zip", "cannot write the archive"},
        {"src", "src/", "the archive path names no file"},
    };
    for (const Compress_Case &c : compress_cases) {
        SCOPED_TRACE(c.archive);
        std::string error;
        EXPECT_FALSE(Archive::Compress(program.Path(c.source), program.Path(c.archive), &error));
        EXPECT_EQ(error, c.error);
    }
    // The missing-source case must not leave even an empty x.zip behind.
    EXPECT_FALSE(Files::Exists(program.Path("x.zip")));

    ASSERT_TRUE(Archive::Compress(program.Path("src"), program.Path("good.zip")));
    std::string good = program.Read("good.zip");
    std::string corrupted = good;
    // The local header is 30 fixed bytes plus the 5-byte name and any extra field, so byte 240
    // falls inside the compressed data of the 50000 random bytes.
    corrupted[40 + 200] ^= 0x55; // inside the compressed data of a.txt
    program.Write("garbage.zip", "PK\x03\x04 not really");
    // Cutting the file in half drops the central directory at its end, so the archive cannot even
    // be opened.
    program.Write("truncated.zip", good.substr(0, good.size() / 2));
    program.Write("corrupted.zip", corrupted);

    struct Extract_Case
    {
        const char *archive;
        const char *error; // how the reason starts
    } extract_cases[] = {
        {"missing.zip", "not a readable zip archive: "},   {"garbage.zip", "not a readable zip archive: "},
        {"truncated.zip", "not a readable zip archive: "}, {"corrupted.zip", "damaged entry"},
        {"src", "not a readable zip archive: "},
    };
    for (const Extract_Case &c : extract_cases) {
        SCOPED_TRACE(c.archive);
        // "out/a.txt" is reset before every case, and it must read "before" afterwards even when
        // the damaged entry is a.txt itself.
        program.Write("out/a.txt", "before");
        Archive::Extract_Report report;
        std::string error;
        EXPECT_FALSE(Archive::Extract(program.Path(c.archive), program.Path("out"), report, &error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
        EXPECT_EQ(Tree(Files::Native_Path(program.Path("out"))),
                  (std::map<std::string, std::string> {{"a.txt", "before"}}))
            << "a damaged entry never replaces the file already there";
    }
}

TEST(Archive, CraftedEntriesNeverWriteOutsideTheTarget)
{
    Temp_Program program;
    fs::path root = Files::Native_Path(program.Directory());
    fs::create_directories(root / "outside");
    fs::create_directories(root / "target");
    // A link planted in the target points outside it. Entries must neither write through it nor
    // follow it.
    fs::create_symlink(root / "outside", root / "target" / "planted");
    std::string outside = (root / "outside").string();

    std::vector<Zip_Craft::Entry> entries = {
        Zip_Craft::Stored("../escape1.txt", "x"),
        Zip_Craft::Stored("sub/../../escape2.txt", "x"),
        Zip_Craft::Stored("..\\escape3.txt", "x"),
        Zip_Craft::Stored(outside + "/absolute.txt", "x"),
        Zip_Craft::Stored("\\outside\\backslash.txt", "x"),
        Zip_Craft::Stored("link", outside, 0120777),
        Zip_Craft::Stored("link/through-link.txt", "inside"),
        Zip_Craft::Stored("planted/through-planted.txt", "x"),
        Zip_Craft::Stored("device", "", 0020644),
        Zip_Craft::Stored("planted", "replaces the planted link itself"),
        Zip_Craft::Deflated(G("日记/五月.txt"), "GBK name without the UTF-8 flag"),
        Zip_Craft::Stored("./ok.txt", "fine"),
    };
    program.Write("crafted.zip", Zip_Craft::Archive(entries));

    Archive::Extract_Report report;
    std::string error;
    EXPECT_TRUE(Archive::Extract(program.Path("crafted.zip"), program.Path("target"), report, &error)) << error;
    // Eight entries are skipped: three climbing names, the absolute path, the backslash path, the
    // link entry, the entry under planted, and the device. The other four are written: the file
    // under link, planted, the unflagged name and ok.txt.
    EXPECT_EQ(report.skipped, 8);
    EXPECT_EQ(report.files, 4);
    EXPECT_TRUE(fs::is_empty(root / "outside"));
    // Because the link entry is skipped, "link" becomes an ordinary folder created for the file
    // inside it. The later "planted" entry replaces the planted link with a file.
    EXPECT_EQ(Tree(root / "target"), (std::map<std::string, std::string> {
                                         {"link", "<folder>"},
                                         {"link/through-link.txt", "inside"},
                                         {"planted", "replaces the planted link itself"},
                                         {"日记", "<folder>"},
                                         {"日记/五月.txt", "GBK name without the UTF-8 flag"},
                                         {"ok.txt", "fine"},
                                     }));
    std::set<std::string> top;
    for (const auto &entry : fs::directory_iterator(root))
        top.insert(entry.path().filename().string());
    // Nothing appeared at the top of the program folder, for example no escape1.txt.
    EXPECT_EQ(top, (std::set<std::string> {"crafted.zip", "outside", "target"}));
}

TEST(Archive, BombsStopAtTheSizeLimitAndLeaveNothingBehind)
{
    Temp_Program program;
    // The limit is 64 MiB. Zeros takes its size in MiB, as the 1 GiB from 1024 shows.
    Size_Limit_Guard limit(64 << 20);
    Zip_Craft::Entry honest = Zip_Craft::Zeros("bomb.bin", 1024); // 1 GiB of zeros in about 1 MB
    Zip_Craft::Entry lying = honest;
    lying.size = 1000; // headers claim a small file
    Zip_Craft::Entry small = Zip_Craft::Zeros("part.bin", 20);
    std::vector<Zip_Craft::Entry> many;
    for (int i = 0; i < 5; ++i) {
        many.push_back(small);
        many.back().name = "part" + std::to_string(i) + ".bin";
    }
    struct Case
    {
        const char *name;
        std::vector<Zip_Craft::Entry> entries;
        size_t files_left;
    } cases[] = {
        {"declared 1 GiB", {Zip_Craft::Stored("first.txt", "1"), honest}, 1},
        {"1 GiB declared as 1000 bytes", {lying}, 0},
        {"five 20 MiB entries", many, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Files::Remove_Tree(program.Path("out"));
        program.Write("bomb.zip", Zip_Craft::Archive(c.entries));
        Archive::Extract_Report report;
        std::string error;
        EXPECT_FALSE(Archive::Extract(program.Path("bomb.zip"), program.Path("out"), report, &error));
        EXPECT_EQ(error, "the archive expands past the size limit");
        // "out" exists after every failure, otherwise Tree's iterator would throw on the missing
        // root.
        std::map<std::string, std::string> tree = Tree(Files::Native_Path(program.Path("out")));
        EXPECT_EQ(tree.size(), c.files_left) << "the entry that passed the limit is removed";
    }
}

TEST(Archive, ExtractOneWritesOnlyThatPlainFileUnderItsOwnName)
{
    Temp_Program program;
    fs::path root = Files::Native_Path(program.Directory());
    struct Case
    {
        const char *name;
        std::vector<Zip_Craft::Entry> entries;
        int result;
        // Only a plain file directly at the archive root matches. Letter case is ignored, the
        // first match wins, and "RegBack.reg/x", folders, links, climbing and absolute names never
        // match.
        std::string content; // of target/RegBack.reg when extracted, else why it was not
    } cases[] = {
        {"the entry among others",
         {Zip_Craft::Stored("other.txt", "o"), Zip_Craft::Deflated("RegBack.reg", "[a]\n"),
          Zip_Craft::Stored("RegBack.reg/x", "y")},
         1,
         "[a]\n"},
        {"letter case ignored", {Zip_Craft::Stored("REGBACK.REG", "[b]\n")}, 1, "[b]\n"},
        {"the first of two", {Zip_Craft::Stored("RegBack.reg", "1"), Zip_Craft::Stored("RegBack.reg", "2")}, 1, "1"},
        {"missing", {Zip_Craft::Stored("Other.reg", "x")}, 0, "the archive holds no such file"},
        {"in a folder", {Zip_Craft::Stored("sub/RegBack.reg", "x")}, 0, "the archive holds no such file"},
        {"climbing",
         {Zip_Craft::Stored("../RegBack.reg", "x"), Zip_Craft::Stored("sub/../RegBack.reg", "x")},
         0,
         "the archive holds no such file"},
        {"absolute", {Zip_Craft::Stored((root / "RegBack.reg").string(), "x")}, 0, "the archive holds no such file"},
        {"a link",
         {Zip_Craft::Stored("RegBack.reg", (root / "outside").string(), 0120777)},
         0,
         "the archive holds no such file"},
        {"a folder", {Zip_Craft::Stored("RegBack.reg/", "", 040755)}, 0, "the archive holds no such file"},
        {"too large", {Zip_Craft::Zeros("RegBack.reg", 2)}, 0, "the archive expands past the size limit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Files::Remove_Tree(program.Path("target"));
        Files::Create_Folder(program.Path("target"));
        program.Write("one.zip", Zip_Craft::Archive(c.entries));
        std::string error;
        EXPECT_EQ(Archive::Extract_One(program.Path("one.zip"), "RegBack.reg", program.Path("target"), 1 << 20, &error),
                  bool(c.result));
        std::map<std::string, std::string> expected;
        if (c.result)
            expected["RegBack.reg"] = c.content;
        else
            EXPECT_EQ(error, c.content);
        EXPECT_EQ(Tree(root / "target"), expected);
        // Nothing ever lands beside the target, whatever the case.
        EXPECT_FALSE(fs::exists(root / "RegBack.reg"));
    }
    program.Write("not.zip", "not an archive");
    std::string error;
    EXPECT_FALSE(Archive::Extract_One(program.Path("not.zip"), "RegBack.reg", program.Path("target"), 1 << 20, &error));
    EXPECT_TRUE(error.starts_with("not a readable zip archive: ")) << error;
    EXPECT_FALSE(
        Archive::Extract_One(program.Path("one.zip"), "RegBack.reg", program.Path("missing"), 1 << 20, &error));
    // The message ends with the system's text for the open error, and the missing folder is never
    // created.
    EXPECT_EQ(error, "cannot open the target folder: No such file or directory");
    EXPECT_FALSE(
        Archive::Extract_One(program.Path("one.zip"), "../RegBack.reg", program.Path("target"), 1 << 20, &error));
    EXPECT_EQ(error, "the name is no plain file name");
    EXPECT_FALSE(fs::exists(root / "missing"));
}
