/*
 * Checks Contact_List's text form and file handling: Parse and Format on strings, Load and Save on
 * a file inside a Temp_Program, and Merge on three versions of one list. Entries turns a list into
 * one string, so each case compares a single expected text. Table cases run in a loop, and the
 * case name is streamed into the failure message. Load's status must tell these cases apart: a
 * missing file, a damaged one (zero bytes, pieces without a flag, notes), a folder in the file's
 * place, and an oversized file.
 */
#include "mail/Contact_List.h"

#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

namespace {

// Renders each contact as + or - for its check, then its address and one blank, in list order. An
// empty list gives an empty string, and "+a@x -b@y " stands for two contacts.
std::string Entries(const std::vector<Contact> &contacts)
{
    std::string out;
    for (const Contact &contact : contacts)
        out += (contact.checked ? "+" : "-") + contact.address + " ";
    return out;
}

// One table row: the name labels a failure, the text goes to Parse, and expected is what Entries
// must return.
struct Parse_Case
{
    const char *name;
    std::string text;
    std::string expected;
};

TEST(Contact_List, ParsesTheSeparatorFormat)
{
    // dot separates entries and flag separates the flag digit from the address; both are built
    // once so every case text can splice them in.
    const std::string dot = G("⊙"), flag = G("à");
    const Parse_Case cases[] = {
        {"empty file", "", ""},
        {"one checked entry", "1" + flag + "a@x", "+a@x "},
        {"no separator at all", "a@x", ""},
        {"three in file order", "0" + flag + "a@x" + dot + "1" + flag + "b@y" + dot + "0" + flag + "c@z",
         "-a@x +b@y -c@z "},
        {"piece without the flag separator skipped", "1" + flag + "a@x" + dot + "junk" + dot + "0" + flag + "b@y",
         "+a@x -b@y "},
        {"stray separators", dot + dot + "1" + flag + "a@x" + dot, "+a@x "},
        {"blank before the 1 is unchecked", " 1" + flag + "a@x", "-a@x "},
        {"other flags are unchecked", "2" + flag + "a@x" + dot + "11" + flag + "b@y", "-a@x -b@y "},
        {"empty address is kept", "1" + flag, "+ "},
        {"second flag separator ends the address", "1" + flag + "a@x" + flag + "tail", "+a@x "},
        {"Chinese address", "0" + flag + G("张三") + "@x", "-" + G("张三") + "@x "},
        // "⊙" is A1 D1 and "选" is D1 A1: "选选" holds A1 D1 across its two characters, no separator.
        {"separator bytes across two characters", "0" + flag + "a" + G("选选") + "@x", "-a" + G("选选") + "@x "},
    };
    // EXPECT_EQ does not stop the test, so every row runs even after one fails.
    for (const Parse_Case &c : cases)
        EXPECT_EQ(Entries(Contact_List::Parse(c.text)), c.expected) << c.name;
}

TEST(Contact_List, WritesEntriesJoinedWithNoTrailingSeparator)
{
    const std::string dot = G("⊙"), flag = G("à");
    // With true, Format writes each contact's own check; with false, every flag is 0. Entries are
    // joined by dot with none after the last, and an empty list gives an empty string.
    const std::vector<Contact> contacts {{"a@x", false}, {"b@y", true}, {G("李四") + "@z", true}};
    EXPECT_EQ(Contact_List::Format(contacts, true),
              "0" + flag + "a@x" + dot + "1" + flag + "b@y" + dot + "1" + flag + G("李四") + "@z");
    EXPECT_EQ(Contact_List::Format(contacts, false),
              "0" + flag + "a@x" + dot + "0" + flag + "b@y" + dot + "0" + flag + G("李四") + "@z");
    EXPECT_EQ(Contact_List::Format({}, true), "");
}

TEST(Contact_List, LoadingTellsAMissingFileFromOneThatCannotBeRead)
{
    Temp_Program program;
    const std::string path = Contact_List::File_Path();
    EXPECT_EQ(path, program.Path("Email_List.xml"));
    // Nothing has been written yet, so Load must report Missing, not Unreadable.
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Missing);

    // The length 5 keeps the zero byte and the 0 after it inside the string; without it the
    // literal would stop at a@x.
    program.Write("Email_List.xml", "1" + G("à") +
                                        std::string("a@x\0"
                                                    "0",
                                                    5) +
                                        G("à") + "b@y");
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Damaged) << "bytes after a zero byte";
    program.Write("Email_List.xml", std::string("1") + G("à") + "a@x" + std::string(1, '\0'));
    // A zero byte as the file's last byte still makes it Damaged, yet the contact before it is
    // returned.
    Contact_List::Loaded loaded = Contact_List::Load(path);
    EXPECT_EQ(loaded.status, Contact_List::Load_Status::Damaged) << "a zero byte that ends the file";
    EXPECT_EQ(Entries(loaded.contacts), "+a@x ") << "what could be read";
    program.Write("Email_List.xml", "1" + G("à") + "a@x" + G("⊙") + "junk" + G("⊙") + "b@y");
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Damaged) << "an address without a flag";
    // The note piece has no flag separator, so it is skipped: the two real contacts are still
    // returned and the status is Damaged.
    program.Write("Email_List.xml", "1" + G("à") + "a@x" + G("⊙") + G("备注") + G("⊙") + "0" + G("à") + "b@y");
    loaded = Contact_List::Load(path);
    EXPECT_EQ(loaded.status, Contact_List::Load_Status::Damaged) << "a note between the contacts";
    EXPECT_EQ(Entries(loaded.contacts), "+a@x -b@y ");
    program.Write("Email_List.xml", "1" + G("à") + "a@x" + G("⊙") + "0" + G("à") + "b@y");
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Read) << "exactly its contacts";

    Files::Delete_File(path);
    // A folder where the file should be makes the path exist but unreadable as a file. Remove_Tree
    // clears it so the later Write can create the file again.
    Files::Create_Folder(path);
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Unreadable);
    Files::Remove_Tree(path);

    // 10 MiB (10485760 bytes) of x must be refused as Too_Large.
    program.Write("Email_List.xml", std::string(10 * 1024 * 1024, 'x'));
    EXPECT_EQ(Contact_List::Load(path).status, Contact_List::Load_Status::Too_Large);
}

TEST(Contact_List, SavingWritesTheWholeFileByteForByte)
{
    Temp_Program program;
    const std::string odd = "\xFF\xFE\x81@x"; // not GBK: kept as it is
    // Save must write each address's bytes unchanged, so the file read back equals the formatted
    // text exactly.
    ASSERT_TRUE(Contact_List::Save(Contact_List::File_Path(), {{odd, true}, {"b@y", false}}, true));
    EXPECT_EQ(program.Read("Email_List.xml"), "1" + G("à") + odd + G("⊙") + "0" + G("à") + "b@y");
    // An empty list still leaves a file, of zero bytes.
    ASSERT_TRUE(Contact_List::Save(Contact_List::File_Path(), {}, true));
    EXPECT_EQ(Files::Size(Contact_List::File_Path()), 0);
}

} // namespace

// Two programs changed one list since it was read: what either added stays, what either deleted
// goes, and a check each changed is kept.
TEST(Contact_List, MergesTwoChangesOfOneList)
{
    // The common ancestor of both changes: three unchecked contacts.
    const std::vector<Contact> base {{"a@x", false}, {"b@y", false}, {"c@z", false}};
    struct Case
    {
        const char *name;
        std::vector<Contact> ours, theirs;
        std::string merged;
    };
    // Their additions come before ours (e@v before d@w). A changed address counts as a deletion
    // plus an addition, so ours replacing b@y with B@y gives "-a@x -c@z -B@y ". When ours equals
    // base and theirs keeps only a checked c@z, the other two go and "+c@z " remains.
    const Case cases[] = {
        {"they added, we added",
         {{"a@x", false}, {"b@y", false}, {"c@z", false}, {"d@w", false}},
         {{"a@x", false}, {"b@y", false}, {"c@z", false}, {"e@v", false}},
         "-a@x -b@y -c@z -e@v -d@w "},
        {"they deleted, we checked",
         {{"a@x", true}, {"b@y", true}, {"c@z", false}},
         {{"a@x", false}, {"c@z", false}},
         "+a@x -c@z "},
        {"we deleted, they checked",
         {{"a@x", false}, {"c@z", false}},
         {{"a@x", true}, {"b@y", true}, {"c@z", false}},
         "+a@x -c@z "},
        {"we changed an address", {{"a@x", false}, {"B@y", false}, {"c@z", false}}, base, "-a@x -c@z -B@y "},
        {"nothing of ours", base, {{"c@z", true}}, "+c@z "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Entries(Contact_List::Merge(base, c.ours, c.theirs)), c.merged) << c.name;
}
