#pragma once

#include "common/Catalog.h"

#include <string>
#include <string_view>

class Icon_Board;
class QLineEdit;
class QWidget;

// The catalog editor's rules, apart from its window.
namespace Catalog_Editing {

/** An item's name from the title typed: every blank becomes "_". */
std::string Item_Name(std::string_view title);

/** The title of a browsed program: its file name without the last extension. */
std::string Title_From_Path(std::string_view path);

/** Writes icon bytes as a new file in the folder ICON (created when missing) under a name not yet
 *  used; returns its name relative to the program directory, even when the write failed. */
std::string Write_New_Icon_File(std::string_view icon_bytes);

/** What an edit box shows of a stored text: a box holds at most 32,767 characters. */
std::string Shown_In_Box(std::string_view stored);

/**
 * Renames the occurrence-th item of old_name and, when the command line differs from the stored
 * one byte for byte (a box still showing a stored text too long for it counts as unchanged), stores
 * it with a new icon file made of new_icon_bytes (the old icon file is deleted once the catalog is
 * saved). Otherwise the item keeps its command line and icon. A new icon file of a refused edit
 * is deleted again.
 */
Common::Catalog_Edit Modify_Item(std::string_view category, std::string_view old_name, int occurrence,
                                 std::string_view new_name, std::string_view command_line,
                                 std::string_view new_icon_bytes, std::string_view file);

/** Adds an item with a new icon file of icon_bytes; the icon file goes again when the item is refused. */
Common::Catalog_Edit Add_Item(std::string_view category, std::string_view name, std::string_view icon_bytes,
                              std::string_view command_line, std::string_view file);

/** True when the edit was made; else tells the user why nothing changed (name: the new name). */
bool Edit_Done(Common::Catalog_Edit result, std::string_view name, std::string_view file, QWidget *parent);

/** Tells the user that a damaged catalog was replaced and under which name the old file is kept. */
void Tell_Damaged_Catalog_Kept(const std::string &kept_as);

/**
 * Tells the user that a catalog just loaded is damaged (only the part before the damage shows,
 * and the file is kept aside at the first change) or too large to read. Once for each state of
 * the file: loading the same file again says nothing more.
 */
void Tell_Catalog_Not_Read_Whole(const std::string &file, Common::Catalog_State state, QWidget *parent);

/** True, after telling the user why, when the catalog is too large to be changed. */
bool Refuses_Change(std::string_view file, QWidget *parent);

/**
 * Asks for a program file; when one is chosen, fills the path and title boxes and draws the
 * file's icon on the board (cleared first: a file without a picture leaves it empty).
 */
void Browse_For_Program(QWidget *window, QLineEdit *path, QLineEdit *title, Icon_Board *board, int icon_size);

} // namespace Catalog_Editing
