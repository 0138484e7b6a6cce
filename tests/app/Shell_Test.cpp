/*
 * Tests parts of the shell outside the main window: the autostart entry, the generated pictures,
 * and the menu icon and busy-frame sets. The autostart tests run inside a Temp_Program and check
 * both Read round-trips and the raw text of the entry file. The picture tests check each picture's
 * size and scan its pixels. Has_Drawing finds any pixel that differs from the top-left one, and
 * Text_Rows counts rows holding dark, nearly opaque pixels.
 */
#include "Temp_Program.h"

#include "app/App_Pictures.h"
#include "platform/autostart/Autostart.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

TEST(Autostart_Test, ReadsBackExactlyWhatWasWritten)
{
    Temp_Program program;
    // Nothing has been written yet, so Read gives an empty string.
    EXPECT_EQ(Autostart::Read(), "");
    for (std::string value :
         {G("/opt/我的 程序/build\\zanto"), std::string("/a \"b\" $HOME `x`\\zanto"), std::string("")}) {
        ASSERT_TRUE(Autostart::Write(value));
        EXPECT_EQ(Autostart::Read(), value);
    }
}

TEST(Autostart_Test, EntryRunsTheProgramOrIsDisabled)
{
    Temp_Program program;
    Autostart::Write(G("/opt/我的 程序\\zanto"));
    std::string entry = Files::Read_File(Autostart::Entry_Path());
    // The backslash before the file name in the written value appears as '/' in the quoted Exec
    // line.
    EXPECT_NE(entry.find("Exec=\"/opt/我的 程序/zanto\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("Hidden=false\n"), std::string::npos);
    Autostart::Write("");
    entry = Files::Read_File(Autostart::Entry_Path());
    // Writing an empty value keeps the entry but marks it hidden and drops the program's Exec
    // line.
    EXPECT_NE(entry.find("Hidden=true\n"), std::string::npos);
    EXPECT_EQ(entry.find("zanto\""), std::string::npos);
}

TEST(Autostart_Test, PercentSignsInThePathAreNotFieldCodes)
{
    Temp_Program program;
    ASSERT_TRUE(Autostart::Write("/opt/100%u\\zanto"));
    std::string entry = Files::Read_File(Autostart::Entry_Path());
    // In a desktop entry's Exec line a '%' starts a field code, so it is written doubled. Read
    // still returns the single '%' that was given.
    EXPECT_NE(entry.find("Exec=\"/opt/100%%u/zanto\"\n"), std::string::npos) << entry;
    EXPECT_EQ(Autostart::Read(), "/opt/100%u\\zanto");
}

} // namespace

namespace {

/** A picture that is more than one flat colour (something was drawn on it). */
bool Has_Drawing(const QImage &image)
{
    // The loop returns on the first pixel that differs from (0, 0). A single-colour or empty image
    // falls through to false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return true;
    return false;
}

TEST(App_Pictures_Test, EveryPictureHasItsSizeAndContent)
{
    // The font is checked first, so a missing font fails with its own message instead of as wrong
    // pictures.
    ASSERT_TRUE(QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")))
        << "the CJK font of the set-up is missing: Chinese would show as boxes";
    struct Case
    {
        const char *name;
        QImage picture;
        QSize size;
    };
    // Some generators return a QImage and others a QPixmap, which is converted here so every case
    // compares the same type.
    const std::vector<Case> cases = {
        {"background", App_Pictures::Main_Background(QSize(223, 560)), {223, 560}},
        {"bottom strip", App_Pictures::Bottom_Strip(QSize(223, 64)).toImage(), {223, 64}},
        {"hot button", App_Pictures::Hot_Button(1, QSize(26, 36), false).toImage(), {26, 36}},
        {"hot button selected", App_Pictures::Hot_Button(1, QSize(26, 36), true).toImage(), {26, 36}},
        {"quick-start title", App_Pictures::Quick_Start_Title(QSize(183, 31)).toImage(), {183, 31}},
        {"header", App_Pictures::Page_Header(3, QSize(161, 111)).toImage(), {161, 111}},
        {"tool button", App_Pictures::Tool_Button("doraz", "记", QSize(144, 91), false).toImage(), {144, 91}},
        {"thumb", App_Pictures::Scroll_Thumb(QSize(19, 25), false).toImage(), {19, 25}},
        {"track", App_Pictures::Scroll_Track(QSize(23, 144)).toImage(), {23, 144}},
        {"mini window", App_Pictures::Mini_Window(QSize(32, 32)).toImage(), {32, 32}},
        {"about box", App_Pictures::About_Box(QSize(689, 445)), {689, 445}},
        {"shape mask", App_Pictures::Shape_Mask(QSize(690, 446)), {690, 446}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.picture.size(), c.size) << c.name;
        EXPECT_TRUE(Has_Drawing(c.picture)) << c.name;
    }
    // The selected and unselected hot buttons must differ pixel for pixel.
    EXPECT_NE(App_Pictures::Hot_Button(2, QSize(26, 35), false).toImage(),
              App_Pictures::Hot_Button(2, QSize(26, 35), true).toImage());
}

/** The rows of picture within columns [left, right) that carry text-dark pixels. */
int Text_Rows(const QImage &picture, int left, int right)
{
    // Each row counts at most once because the break leaves the column loop at the first dark
    // pixel. A pixel counts only with alpha above 200 and lightness below 90.
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = left; x < right; ++x)
            if (QColor c = picture.pixelColor(x, y); c.alpha() > 200 && c.lightness() < 90) {
                ++rows;
                break;
            }
    return rows;
}

TEST(App_Pictures_Test, TextsStayWholeInsideTheirPictures)
{
    // The longest page note stops short of the header's right edge.
    QImage header = App_Pictures::Page_Header(4, QSize(161, 111)).toImage();
    // Columns 158 to 160 are the last three of the 161-wide header. Rows 78 to 97 there must be
    // fully transparent where the note runs.
    for (int y = 78; y < 98; ++y)
        for (int x = 158; x < 161; ++x)
            EXPECT_EQ(header.pixelColor(x, y).alpha(), 0) << "note cut at the frame, " << x << "," << y;
    // The longest tool name stays on one line instead of leaving its last character alone.
    QImage tool =
        App_Pictures::Tool_Button(QString::fromUtf8("注册表备份专家"), QString::fromUtf8("备"), QSize(146, 91), false)
            .toImage();
    // Between 8 and 16 dark rows in columns 56 to 139 means one line of text; a second line would
    // push the count past 16.
    EXPECT_LE(Text_Rows(tool, 56, 140), 16) << "the name wraps";
    EXPECT_GE(Text_Rows(tool, 56, 140), 8) << "the name is drawn";
}

TEST(App_Pictures_Test, MenuIconsAndBusyFramesAreDistinct)
{
    std::vector<QPixmap> icons = App_Pictures::Menu_Icons();
    // 15 menu icons and 11 busy frames are expected.
    ASSERT_EQ(icons.size(), 15u);
    std::vector<QPixmap> frames = App_Pictures::Busy_Frames(QSize(16, 16));
    ASSERT_EQ(frames.size(), 11u);
    for (const auto *set : {&icons, &frames})
        for (size_t i = 0; i < set->size(); ++i) {
            // Every picture must be 16 by 16, and the inner loop compares it with each earlier one
            // in its set, so no two are alike.
            EXPECT_EQ((*set)[i].size(), QSize(16, 16));
            for (size_t j = 0; j < i; ++j)
                EXPECT_NE((*set)[i].toImage(), (*set)[j].toImage()) << i << " " << j;
        }
}

} // namespace
