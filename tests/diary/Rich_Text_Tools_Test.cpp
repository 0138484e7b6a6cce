/*
 * Tests the Rich_Text_Tools helpers against a QTextEdit: the effects bitmask that Changed_Effects
 * toggles and Set_Effects/Effects_Of keep in a char format, the items of the font-size box, and
 * format, size, colour, alignment and clipboard operations on the selection. The fixtures build a
 * formatted line in SetUp, and tests that loop over cases call SetUp again so each case starts
 * from the same line.
 */
#include "diary/Rich_Text_Tools.h"

#include "platform/core/Codec.h"

#include <QApplication>
#include <QClipboard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <functional>

using namespace Rich_Text_Tools;

TEST(Rich_Text_Tools, EachToggleFlipsItsOwnBitAndKeepsTheOthers)
{
    struct Case
    {
        int effects, operation, expected;
    };
    // The cases show Bold as bit 1, Italic as bit 2 and Underline as bit 4: 5 with Underline gives
    // 1, 8 with Bold gives 9, and 7 with Italic gives 5. Plain clears every bit, and an alignment
    // operation leaves the effects unchanged.
    for (const Case &c : {Case {5, Underline, 1}, Case {1, Underline, 5}, Case {8, Bold, 9}, Case {9, Bold, 8},
                          Case {0, Italic, 2}, Case {7, Italic, 5}, Case {15, Plain, 0}, Case {6, Align_Left, 6}})
        EXPECT_EQ(Changed_Effects(c.effects, c.operation), c.expected) << c.effects << " op " << c.operation;

    QTextCharFormat format;
    // Storing and reading back each of the 16 combinations of the four bits must give the same
    // number.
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
    // Named sizes map to fixed points, numeric text is read as it stands, and the header and
    // separator items give no size.
    for (const Case &c : {Case {"常规", 9}, Case {"中号", 36}, Case {"大号", 72}, Case {"16", 16},
                          Case {"字号", std::nullopt}, Case {"----", std::nullopt}})
        EXPECT_EQ(Size_Of_Item(G(c.item)), c.size) << c.item;
}

class Editor_Test : public ::testing::Test
{
protected:
    // Builds "plain bold strike" with "bold" (6 to 10) bold and "strike" (11 to 17) struck out, so
    // the struck-out bit is 8: Bold on "strike" later reads 8 | 1 = 9.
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

    // QTextCursor::charFormat gives the format of the character before the cursor, so the cursor
    // goes one past position to read that character itself.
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
    // "bold" already had bit 1, so the first Underline gives 1 | 4 = 5 and the second takes it
    // back to 1, while "plain" at 0 stays 0.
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

    // Alignment applies to the whole block, and the document has only the one block.
    Apply_Text_Format(editor, Align_Center);
    EXPECT_EQ(editor.document()->firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
}

TEST_F(Editor_Test, ClipboardOperationsKeepTheSelectionsFormat)
{
    Select(6, 10);
    Apply_Text_Format(editor, Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("bold"));
    // Cutting "bold" leaves two spaces together, and Paste puts it back at the cursor, which is
    // still at 6.
    Apply_Text_Format(editor, Cut);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("plain  strike"));
    Apply_Text_Format(editor, Paste);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("plain bold strike"));
    EXPECT_EQ(Effects_At(7), 1); // pasted with the format the cut text had
}

class Mixed_Line_Test : public Editor_Test
{
protected:
    // "plain bold red big": one word bold, one red, one 20 pt.
    void SetUp() override
    {
        // The cursor's current format is reset because a tool applied in an earlier case may have
        // changed it, and setPlainText would otherwise carry that format over.
        editor.setCurrentCharFormat(QTextCharFormat()); // the next text is written in it
        editor.setPlainText(QStringLiteral("plain bold red big"));
        Merge(6, 10, [](QTextCharFormat &f) { f.setFontWeight(QFont::Bold); });
        Merge(11, 14, [](QTextCharFormat &f) { f.setForeground(QColor(Qt::red)); });
        Merge(15, 18, [](QTextCharFormat &f) { f.setFontPointSize(20); });
    }
    template <class Change>
    void Merge(int from, int to, Change change)
    {
        QTextCharFormat format;
        change(format);
        Select(from, to);
        editor.textCursor().mergeCharFormat(format);
    }
    QTextCharFormat At(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
};

TEST_F(Mixed_Line_Test, EachToolChangesOnlyItsOwnPropertyOnEveryCharacter)
{
    struct Case
    {
        const char *tool;
        std::function<void(QTextEdit &)> apply;
    };
    const Case cases[] = {
        {"underline", [](QTextEdit &e) { Apply_Text_Format(e, Underline); }},
        {"size", [](QTextEdit &e) { Set_Selection_Font_Size(e, 28); }},
        {"colour", [](QTextEdit &e) { Apply_Color(e, QColor(0, 0, 255)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        // Each case gets the untouched line back before its tool runs over the whole line.
        SetUp();
        Select(0, 18);
        c.apply(editor);
        const bool underline = c.tool == std::string("underline"), size = c.tool == std::string("size"),
                   colour = c.tool == std::string("colour");
        // These are the first characters of "plain", "bold", "red" and "big". Each must keep the
        // properties it had and gain only the one this tool sets.
        for (int word : {0, 6, 11, 15}) {
            SCOPED_TRACE(word);
            const QTextCharFormat format = At(word);
            EXPECT_EQ(format.fontWeight() == QFont::Bold, word == 6);
            EXPECT_EQ(format.fontUnderline(), underline);
            EXPECT_EQ(format.foreground().color(), colour       ? QColor(0, 0, 255)
                                                   : word == 11 ? QColor(Qt::red)
                                                                : QColor(Qt::black));
            // A point size of 0 means no size was ever set, which is the case for every word
            // except "big" at 20.
            EXPECT_EQ(format.fontPointSize(), size ? 28 : word == 15 ? 20 : 0);
        }
    }
}

// The selection covers "bold red". Whichever end the anchor is at, the first character is the bold
// 'b', so the first toggle clears bold everywhere and the second sets it everywhere, keeping red.
TEST_F(Mixed_Line_Test, AToggleTakesItsStateFromTheSelectionsFirstCharacterWhicheverWayItWasMade)
{
    struct Case
    {
        const char *name;
        int anchor, position;
    };
    for (const Case &c : {Case {"left to right", 6, 14}, Case {"right to left", 14, 6}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        QTextCursor cursor(editor.document());
        cursor.setPosition(c.anchor);
        cursor.setPosition(c.position, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        Apply_Text_Format(editor, Bold); // "bold" is bold: the toggle turns bold off
        EXPECT_NE(At(7).fontWeight(), QFont::Bold);
        EXPECT_NE(At(12).fontWeight(), QFont::Bold);
        Apply_Text_Format(editor, Bold);
        EXPECT_EQ(At(7).fontWeight(), QFont::Bold);
        EXPECT_EQ(At(12).fontWeight(), QFont::Bold);
        EXPECT_EQ(At(12).foreground().color(), QColor(Qt::red));
    }
}

// Copy must leave the document untouched: the bold, red and 20 pt words keep their formats.
TEST_F(Mixed_Line_Test, CopyingAMixedSelectionKeepsItsFormats)
{
    Select(0, 18);
    Apply_Text_Format(editor, Copy);
    EXPECT_EQ(At(6).fontWeight(), QFont::Bold);
    EXPECT_EQ(At(11).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(At(15).fontPointSize(), 20);
}
