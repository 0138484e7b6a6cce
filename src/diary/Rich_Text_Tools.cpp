#include "diary/Rich_Text_Tools.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <QTextCursor>
#include <QTextEdit>

namespace Rich_Text_Tools {

namespace {

// The format of the selection's first character, whichever way it was made; at the caret when
// nothing is selected. (A cursor's own format is the one before its position.)
QTextCharFormat First_Character_Format(const QTextEdit &editor)
{
    const QTextCursor selection = editor.textCursor();
    if (!selection.hasSelection())
        return editor.currentCharFormat();
    QTextCursor first(editor.document());
    first.setPosition(selection.selectionStart() + 1);
    return first.charFormat();
}

/** The properties a toggle or plain sets, and only those. */
QTextCharFormat Effect_Change(const QTextCharFormat &first, int operation)
{
    const int effects = Changed_Effects(Effects_Of(first), operation);
    QTextCharFormat changed;
    if (operation == Bold || operation == Plain)
        changed.setFontWeight(effects & Effect_Bold ? QFont::Bold : QFont::Normal);
    if (operation == Italic || operation == Plain)
        changed.setFontItalic(effects & Effect_Italic);
    if (operation == Underline || operation == Plain)
        changed.setFontUnderline(effects & Effect_Underline);
    if (operation == Plain)
        changed.setFontStrikeOut(false);
    return changed;
}

void Align(QTextEdit &editor, Qt::Alignment alignment)
{
    QTextCursor cursor = editor.textCursor();
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(alignment);
    cursor.setBlockFormat(block);
}

} // namespace

int Effects_Of(const QTextCharFormat &format)
{
    int effects = 0;
    if (format.fontWeight() >= QFont::DemiBold)
        effects |= Effect_Bold;
    if (format.fontItalic())
        effects |= Effect_Italic;
    if (format.fontUnderline())
        effects |= Effect_Underline;
    if (format.fontStrikeOut())
        effects |= Effect_Strike;
    return effects;
}

void Set_Effects(QTextCharFormat &format, int effects)
{
    format.setFontWeight(effects & Effect_Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(effects & Effect_Italic);
    format.setFontUnderline(effects & Effect_Underline);
    format.setFontStrikeOut(effects & Effect_Strike);
}

int Changed_Effects(int effects, int operation)
{
    switch (operation) {
    case Bold:
        return effects ^ Effect_Bold;
    case Italic:
        return effects ^ Effect_Italic;
    case Underline:
        return effects ^ Effect_Underline;
    case Plain:
        return 0;
    default:
        return effects;
    }
}

void Apply_Text_Format(QTextEdit &editor, int operation)
{
    const QTextCharFormat before = First_Character_Format(editor);
    switch (operation) {
    case Align_Left:
        Align(editor, Qt::AlignLeft);
        break;
    case Align_Center:
        Align(editor, Qt::AlignHCenter);
        break;
    case Align_Right:
        Align(editor, Qt::AlignRight);
        break;
    case Cut:
        editor.cut();
        break;
    case Copy:
        editor.copy();
        break;
    case Paste:
        editor.paste();
        break;
    default:
        editor.mergeCurrentCharFormat(Effect_Change(before, operation));
        break;
    }
    // After a clipboard operation the caret types on in the format the selection had; a selection
    // that is still there (copy) keeps each character's own format.
    if ((operation == Cut || operation == Copy || operation == Paste) && !editor.textCursor().hasSelection())
        editor.setCurrentCharFormat(before);
    editor.setFocus();
}

void Set_Selection_Font_Size(QTextEdit &editor, int points)
{
    QTextCharFormat size;
    size.setFontPointSize(points);
    editor.mergeCurrentCharFormat(size);
    editor.setFocus();
}

void Apply_Color(QTextEdit &editor, const QColor &color)
{
    QTextCharFormat colour;
    colour.setForeground(color);
    editor.mergeCurrentCharFormat(colour);
}

std::optional<int> Size_Of_Item(std::string_view item)
{
    if (item == G("常规"))
        return 9;
    if (item == G("中号"))
        return 36;
    if (item == G("大号"))
        return 72;
    int size = Text::To_Int(item);
    if (size <= 0 || size > 1638) // the largest size a page stores (half points in 16 bits)
        return std::nullopt;
    return size;
}

} // namespace Rich_Text_Tools
