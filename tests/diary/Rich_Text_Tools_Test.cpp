#include "diary/Rich_Text_Tools.h"

#include "platform/core/Codec.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Rich_Text_Tools;

TEST(Rich_Text_Tools, EachToggleFlipsItsOwnBitAndKeepsTheOthers)
{
    struct Case
    {
        int effects, operation, expected;
    };
    for (const Case &c : {Case{5, Underline, 1}, Case{1, Underline, 5}, Case{8, Bold, 9}, Case{9, Bold, 8},
                          Case{0, Italic, 2}, Case{7, Italic, 5}, Case{15, Plain, 0}, Case{6, Align_Left, 6}})
        EXPECT_EQ(Changed_Effects(c.effects, c.operation), c.expected) << c.effects << " op " << c.operation;

    QTextCharFormat format;
    for (int effects = 0; effects < 16; ++effects) {
        Set_Effects(format, effects);
        EXPECT_EQ(Effects_Of(format), effects);
    }
}

TEST(Rich_Text_Tools, SizesOfTheFontSizeBox)
{
    struct Case
    {
        const char *item;
        std::optional<int> size;
    };
    for (const Case &c : {Case{"常规", 9}, Case{"中号", 36}, Case{"大号", 72}, Case{"16", 16}, Case{"字号", std::nullopt},
                          Case{"----", std::nullopt}})
        EXPECT_EQ(Size_Of_Item(G(c.item)), c.size) << c.item;
}

class Editor_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.setPlainText(QStringLiteral("plain bold strike"));
        Select(6, 10);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        editor.textCursor().mergeCharFormat(format);
        Select(11, 17);
        format = QTextCharFormat();
        format.setFontStrikeOut(true);
        editor.textCursor().mergeCharFormat(format);
    }

    void Select(int from, int to)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
    }

    int Effects_At(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position + 1);
        return Effects_Of(cursor.charFormat());
    }

    QTextEdit editor;
};

TEST_F(Editor_Test, FormatsApplyToTheSelection)
{
    Select(6, 10);
    Apply_Text_Format(editor, Underline);
    EXPECT_EQ(Effects_At(7), 5);
    Apply_Text_Format(editor, Underline);
    EXPECT_EQ(Effects_At(7), 1);
    EXPECT_EQ(Effects_At(0), 0);

    Select(11, 17);
    Apply_Text_Format(editor, Bold);
    EXPECT_EQ(Effects_At(12), 9);
    Apply_Text_Format(editor, Plain);
    EXPECT_EQ(Effects_At(12), 0);

    Set_Selection_Font_Size(editor, 36);
    EXPECT_EQ(editor.textCursor().charFormat().fontPointSize(), 36);
    Apply_Color(editor, QColor(0, 202, 202));
    EXPECT_EQ(editor.textCursor().charFormat().foreground().color(), QColor(0, 202, 202));

    Apply_Text_Format(editor, Align_Center);
    EXPECT_EQ(editor.document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

TEST_F(Editor_Test, ClipboardOperationsKeepTheSelectionsFormat)
{
    Select(6, 10);
    Apply_Text_Format(editor, Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bold"));
    Apply_Text_Format(editor, Cut);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("plain  strike"));
    Apply_Text_Format(editor, Paste);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("plain bold strike"));
    EXPECT_EQ(Effects_At(7), 1); // pasted with the format the cut text had
}
