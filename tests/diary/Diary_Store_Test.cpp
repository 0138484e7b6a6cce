/*
 * Tests Diary_Store and Diary_Folders against a Temp_Program folder: date keys and day file paths,
 * the letter case of day file names, the new day's template, titles, reading day files, writing
 * them, and the folder listings. Day_File_Path joins the program directory with "/DIARY/", a date
 * key with backslashes and ".DIL". The tests write and read the same files through program paths
 * with forward slashes, so both spellings must reach one file. Reading is checked for its text,
 * its protection message and its version.
 */
#include "diary/Diary_Folders.h"
#include "diary/Diary_Store.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Diary_Store, DateKeysAndPaths)
{
    struct Case
    {
        QDate date;
        const char *with, *without;
    };
    // The year keeps its own width, as in 987, while month and day are always two digits.
    for (const Case &c :
         {Case {QDate(2024, 5, 7), "2024\\05\\07", "20240507"}, Case {QDate(987, 1, 1), "987\\01\\01", "9870101"},
          Case {QDate(2023, 12, 31), "2023\\12\\31", "20231231"}}) {
        EXPECT_EQ(Diary_Store::Format_Date_Key(c.date, true), c.with);
        EXPECT_EQ(Diary_Store::Format_Date_Key(c.date, false), c.without);
    }
    Temp_Program program;
    // The path is formed whether or not the folders exist; Create_Day_Folders then makes both the
    // year folder and the month folder.
    EXPECT_EQ(Diary_Store::Day_File_Path(QDate(2024, 5, 7)), program.Directory() + "/DIARY/2024\\05\\07.DIL");
    Diary_Store::Create_Day_Folders(QDate(2024, 5, 7));
    EXPECT_TRUE(Files::Is_Folder(program.Path("DIARY/2024/05")));
}

// A stick mounted with short names in lower case shows "08.dil": it is the day's file all the same.
TEST(Diary_Store, ADayFileInOtherLetterCaseIsTheDaysFile)
{
    Temp_Program program;
    program.Write("DIARY/2024/05/08.dil", "{\\rtf1 x}1");
    program.Write("DIARY/2024/05/09.Dil", "{\\rtf1 y}1");
    program.Write("DIARY/2024/05/108.dil", "{\\rtf1 z}1");
    // An existing file in any letter case is used as the day's file. Without one, as for the 10th,
    // the name is upper case. 108.dil is not taken for day 8.
    EXPECT_EQ(Diary_Store::Day_File_Path(QDate(2024, 5, 8)), program.Directory() + "/DIARY/2024\\05\\08.dil");
    EXPECT_EQ(Diary_Store::Day_File_Path(QDate(2024, 5, 9)), program.Directory() + "/DIARY/2024\\05\\09.Dil");
    EXPECT_EQ(Diary_Store::Day_File_Path(QDate(2024, 5, 10)), program.Directory() + "/DIARY/2024\\05\\10.DIL");
    program.Write("DIARY/2024/05/08.DIL", "{\\rtf1 upper}1"); // both: the upper-case name first
    EXPECT_EQ(Diary_Store::Day_File_Path(QDate(2024, 5, 8)), program.Directory() + "/DIARY/2024\\05\\08.DIL");
    // A day name is exactly two digits and ".DIL" in any case. Rejected: one digit, three digits,
    // an extra suffix, letters, or another extension.
    for (const char *name : {"08.DIL", "08.dil", "31.dIl"})
        EXPECT_TRUE(Diary_Store::Is_Day_File_Name(name)) << name;
    for (const char *name : {"8.DIL", "108.DIL", "08.DIL.bak", "ab.DIL", "08.TXT"})
        EXPECT_FALSE(Diary_Store::Is_Day_File_Name(name)) << name;
}

TEST(Diary_Store, TemplateIsTheNewDaysPage)
{
    const std::string &page = Diary_Store::Template();
    // The exact size pins the template's bytes, so any change to the new day's page shows up here.
    EXPECT_EQ(page.size(), 155u);
    EXPECT_TRUE(page.starts_with("{\\rtf1\\ansi\\ansicpg936"));
    EXPECT_TRUE(page.ends_with("\\tab\\par\r\n}\r\n"));
}

TEST(Diary_Store, TitlesNameTheWeekday)
{
    // The day and month are not padded and ten spaces come before the weekday. 5 May 2024 is a
    // Sunday and the 6th a Monday.
    EXPECT_EQ(Codec::To_Utf8(Diary_Store::Date_Title(QDate(2024, 5, 5))), "2024 年 5 月 5 日          星期日");
    EXPECT_EQ(Codec::To_Utf8(Diary_Store::Date_Title(QDate(2024, 5, 6))), "2024 年 5 月 6 日          星期一");
}

// What a day file gives back, and whether saving over it could lose what it holds.
TEST(Diary_Store, ReadingDayFiles)
{
    Temp_Program program;
    const std::string rtf = "{\\rtf1 text}";
    struct Case
    {
        const char *label;
        std::string bytes;
        std::string text;
        const char *protection; // "" when the page may be written over
    };
    // An empty text field means the page keeps the file's bytes as they are. An empty protection
    // means a save may go over the file. A NUL followed only by NULs is cut silently; text after a
    // NUL is cut and protects the day.
    const Case cases[] = {
        {"page and mark", rtf + "3", rtf + "3", ""},
        {"empty", "", "", ""},
        {"cut at a NUL, only NULs after", rtf + "2" + std::string(3, '\0'), rtf + "2", ""},
        {"cut at a NUL, text after", rtf + std::string(1, '\0') + "more", rtf,
         "这一天的日记文件在空字符之后还有内容,编辑区无法显示"},
        {"truncated mid-group", "{\\rtf1 {\\b half", "{\\rtf1 {\\b half", ""},
        {"not rtf", "plain words", "plain words", "这一天的日记文件不是日记编辑区的格式"},
        {"nested too deep", "{\\rtf1 " + std::string(100000, '{') + "x}", "{\\rtf1 " + std::string(100000, '{') + "x}",
         "这一天的日记含有编辑区无法保存的嵌套过深的内容"},
        {"unknown groups and metadata", "{\\rtf1{\\info{\\author a}}{\\*\\generator g;}{\\stylesheet{\\s1\\ls1 x;}}t}",
         "", ""},
        {"picture and table", "{\\rtf1 {\\pict\\pngblip 89}\\trowd\\cellx100 a\\cell\\row}", "",
         "这一天的日记含有编辑区无法保存的图片、表格"},
        {"picture as a shape", "{\\rtf1 {\\*\\shppict{\\pict\\jpegblip ff}}}", "",
         "这一天的日记含有编辑区无法保存的图片"},
        {"object, field, list", "{\\rtf1 {\\object{\\*\\objdata 01}}{\\field{\\*\\fldinst PAGE}}{\\pntext -}}", "",
         "这一天的日记含有编辑区无法保存的OLE 对象、域、列表"},
        {"bullets of another editor", "{\\rtf1 {\\*\\pn\\pnlvlblt}x}", "", "这一天的日记含有编辑区无法保存的列表"},
        {"footnote and header", "{\\rtf1 {\\footnote n}{\\header h}x}", "",
         "这一天的日记含有编辑区无法保存的脚注或批注、页眉页脚"},
    };
    for (const Case &c : cases) {
        program.Write("DIARY/day.DIL", c.bytes);
        Diary_Store::Day_Page page = Diary_Store::Read_Day_File(program.Path("DIARY/day.DIL"));
        EXPECT_EQ(page.text, c.text.empty() ? c.bytes : c.text) << c.label;
        EXPECT_EQ(Codec::To_Utf8(page.protection), c.protection) << c.label;
        // The version comes from every byte of the file, including any after a NUL.
        EXPECT_EQ(page.version, File_Version::Of_Bytes(c.bytes)) << c.label;
    }
    // The mark is the byte after the page; an empty file has none.
    EXPECT_EQ(Diary_Store::Weather_Code_Of(rtf + "4"), "4");
    EXPECT_EQ(Diary_Store::Weather_Code_Of(""), "");

    // A missing file reads like an empty one: no text, no protection, and the version of zero
    // bytes.
    Diary_Store::Day_Page missing = Diary_Store::Read_Day_File(program.Path("DIARY/none.DIL"));
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.protection, "");
    EXPECT_EQ(missing.version, File_Version::Of_Bytes(""));
}

TEST(Diary_Store, FilesThatCannotBeReadAreNeverRewritable)
{
    Temp_Program program;
    // The RTF wrapper and mark push this file past Max_Day_File_Bytes.
    program.Write("DIARY/big.DIL", "{\\rtf1 " + std::string(std::size_t(Diary_Store::Max_Day_File_Bytes), 'a') + "}1");
    std::string fifo = program.Path("DIARY/fifo.DIL");
    ASSERT_EQ(::mkfifo(Files::Native_Path(fifo).c_str(), 0600), 0);
    Files::Create_Folder(program.Path("DIARY/folder.DIL"));
    for (const char *name : {"DIARY/big.DIL", "DIARY/fifo.DIL", "DIARY/folder.DIL"}) {
        Diary_Store::Day_Page page = Diary_Store::Read_Day_File(program.Path(name)); // a FIFO must not block
        EXPECT_EQ(page.text, "") << name;
        // None of these three gives a readable version or any text. Only the oversized file gets
        // its own message; the FIFO and the folder share the unreadable one.
        EXPECT_FALSE(page.version.Readable()) << name;
        EXPECT_EQ(Codec::To_Utf8(page.protection), std::string(name) == "DIARY/big.DIL"
                                                       ? "这一天的日记文件超过了 8 MB,无法打开"
                                                       : "这一天的日记文件无法读取")
            << name;
    }
}

TEST(Diary_Store, WritingAppendsTheWeatherMark)
{
    Temp_Program program;
    Diary_Store::Create_Day_Folders(QDate(2024, 5, 7));
    std::string path = Diary_Store::Day_File_Path(QDate(2024, 5, 7));
    // The mark follows the page directly, even after its closing CRLF.
    ASSERT_TRUE(Diary_Store::Write_Day_File(path, "{\\rtf1 x}\r\n", "5"));
    EXPECT_EQ(Files::Read_File(path), "{\\rtf1 x}\r\n5");
}

// A restore or a delete may have taken the day's folders: writing makes them again. A write that
// cannot be done leaves the file as it was and says why.
TEST(Diary_Store, WritingMakesTheFoldersOrSaysWhyNot)
{
    Temp_Program program;
    std::string path = Diary_Store::Day_File_Path(QDate(1999, 1, 1));
    std::string error;
    // The folders for 1999/01 did not exist before this write.
    ASSERT_TRUE(Diary_Store::Write_Day_File(path, "{\\rtf1 x}", "1", &error)) << error;
    EXPECT_EQ(program.Read("DIARY/1999/01/01.DIL"), "{\\rtf1 x}1");

    program.Write("DIARY/2000", "a file where the year folder goes");
    EXPECT_FALSE(Diary_Store::Write_Day_File(Diary_Store::Day_File_Path(QDate(2000, 1, 1)), "x", "1", &error));
    // A plain file where the year folder belongs makes the write fail, and the error names the
    // path holding "2000".
    EXPECT_NE(error.find("2000"), std::string::npos) << error;

    ASSERT_EQ(::chmod(Files::Native_Path(program.Path("DIARY/1999/01")).c_str(), 0500), 0);
    error.clear();
    // The mode goes back to 0700 before the checks, so the folder is writable again whatever they
    // find.
    bool written = Diary_Store::Write_Day_File(path, "{\\rtf1 y}", "2", &error);
    ::chmod(Files::Native_Path(program.Path("DIARY/1999/01")).c_str(), 0700);
    if (::geteuid() != 0) { // root writes into a read-only folder
        EXPECT_FALSE(written);
        // The error ends with the system's text for the failure, and the earlier page stays
        // unchanged.
        EXPECT_EQ(error, "cannot write the file: Permission denied");
        EXPECT_EQ(program.Read("DIARY/1999/01/01.DIL"), "{\\rtf1 x}1");
    }
}

TEST(Diary_Folders, DaysYearsAndTheFixedSpan)
{
    Temp_Program program;
    for (const char *name : {"03.DIL", "17.DIL", "08.DIL", "notes.txt"})
        program.Write(std::string("DIARY/2024/05/") + name, "x");
    Files::Create_Folder(program.Path("DIARY/2024/05/20.DIL")); // a folder, not a day
    // Day numbers come back in ascending numeric order. The text file and the folder named like a
    // day are skipped, and a missing month or year gives an empty list.
    EXPECT_EQ(Diary_Folders::Day_Numbers("2024", 5), (std::vector<int> {3, 8, 17}));
    EXPECT_TRUE(Diary_Folders::Day_Numbers("2024", 6).empty());
    EXPECT_TRUE(Diary_Folders::Day_Numbers("1999", 1).empty());

    for (const char *folder : {"DIARY/2023", "DIARY/notes", "DIARY/999", "DIARY/0999", "DIARY/12345", "DIARY/2024x"})
        Files::Create_Folder(program.Path(folder));
    program.Write("DIARY/2025", "a file, not a folder");
    // Only 2023 and 2024 count. Every other name is refused, including the four-character 0999 and
    // the plain file 2025.
    EXPECT_EQ(Diary_Folders::Diary_Years(), (std::vector<std::string> {"2023", "2024"}));

    std::vector<std::string> span = Diary_Folders::Year_Span(2024);
    // The span does not depend on any folders. For 2024 it runs from 1965 to 2085: 59 years before
    // 2024, which puts 2024 at index 59, and 61 years after it, 121 entries in all.
    ASSERT_EQ(span.size(), 121u);
    EXPECT_EQ(span.front(), "1965");
    EXPECT_EQ(span[59], "2024");
    EXPECT_EQ(span.back(), "2085");
}
