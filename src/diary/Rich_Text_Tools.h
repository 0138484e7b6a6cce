#pragma once

#include <QColor>
#include <optional>
#include <string_view>

class QTextCharFormat;
class QTextEdit;

// The editing tools of the diary page, on the editor's selection.
namespace Rich_Text_Tools {

enum Operation {
    Bold = 1,
    Italic = 2,
    Underline = 3,
    Align_Left = 4,
    Align_Center = 5,
    Align_Right = 6,
    Cut = 7,
    Copy = 8,
    Paste = 9,
    Plain = 10,
};

enum Effect { Effect_Bold = 1, Effect_Italic = 2, Effect_Underline = 4, Effect_Strike = 8 };

/** The effect bits of a character format: 1 bold, 2 italic, 4 underline, 8 strike-out. */
int Effects_Of(const QTextCharFormat &format);
void Set_Effects(QTextCharFormat &format, int effects);
/** The effects after a bold, italic or underline toggle (its own bit flipped) or plain (0). */
int Changed_Effects(int effects, int operation);

/**
 * Runs one operation on the editor's selection: a toggle sets its own effect on every character,
 * on when the selection's first character has it off, and off when on; plain clears the effects;
 * the alignments set the paragraph alignment; after cut and paste the caret types on in the
 * format the selection had. Then focuses the editor.
 */
void Apply_Text_Format(QTextEdit &editor, int operation);

/** Sets the size in points of every character of the selection, and only that; focuses the editor. */
void Set_Selection_Font_Size(QTextEdit &editor, int points);

/** Sets the text colour of every character of the selection, and only that. */
void Apply_Color(QTextEdit &editor, const QColor &color);

/** The size an item of the font-size box stands for: 常规 9, 中号 36, 大号 72, numbers as they read; none for headings. */
std::optional<int> Size_Of_Item(std::string_view item_gbk);

} // namespace Rich_Text_Tools
