/*
 * Carries out catalog edits for the launcher's editor and tells the user how they ended.
 * Modify_Item and Add_Item write any new icon into ICON first and hand the change to the
 * Common::Xml_ functions. They delete that icon again when the catalog edit is not Done, and
 * Edit_Done then turns the result into true or a warning. Refuses_Change and
 * Tell_Catalog_Not_Read_Whole warn about catalogs that are too large or damaged, the latter once
 * per file state. The remaining functions derive names and titles, or fill the editor's boxes from
 * a browsed file.
 */
#include "launcher/Catalog_Editing.h"

#include "common/Catalog.h"
#include "common/Common.h"
#include "launcher/Icon_Board.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"

#include <QLineEdit>
#include <QRandomGenerator>

#include <cstdio>
#include <filesystem>
#include <set>

namespace {

// Shifting the byte limit right by 20 gives whole megabytes, rounded down: 5,242,880 gives "5".
std::string Limit_In_Megabytes() { return std::to_string(Files::Document_Limit >> 20); }

/** A catalog's path as the user reads it: one kind of separator. */
std::string Shown_Path(std::string_view file) { return Files::From_Native(Files::Native_Path(file)); }

} // namespace

namespace Catalog_Editing {

// The blank is replaced wherever it occurs, so "My Tool" becomes "My_Tool".
std::string Item_Name(std::string_view title) { return Common::Replace_All_Ignore_Case(title, " ", "_"); }

std::string Title_From_Path(std::string_view path)
{
    // Both separators end a folder name, as everywhere in the program's paths.
    size_t separator = path.find_last_of("\\/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    // Only the last dot is cut: "C:\Apps\tool.tar.gz" gives "tool.tar". A name without a dot stays
    // whole, and a trailing separator leaves an empty name.
    size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string Write_New_Icon_File(std::string_view icon_bytes)
{
    std::string folder = Program::Directory() + "/ICON";
    Files::Create_Folder(folder);
    // A random part keeps the name of an icon file that vanished, which an item may still name,
    // from being given to a new icon.
    char random[9];
    // Nine bytes hold eight hex digits and the terminator; the unsigned 32-bit value always fits
    // in eight digits.
    std::snprintf(random, sizeof random, "%08x", unsigned(QRandomGenerator::global()->generate()));
    std::string path = Files::Unique_File_Name(folder, "Icon_" + std::string(random) + "_", ".ico");
    Files::Write_File(path, icon_bytes);
    // Keeps what follows the folder and one separator, prefixed with ICON/, so the name is
    // relative to the program directory.
    return "ICON/" + path.substr(folder.size() + 1);
}

void Tell_Damaged_Catalog_Kept(const std::string &kept_as)
{
    Dialogs::Message_Box(G("目录文件已损坏!原文件没有丢失,已改名保存为:\n") + kept_as +
                             G("\n新的目录文件保存了能读出的部分和这次的修改。"),
                         Dialogs::Warning, G("目录文件已损坏"));
}

void Tell_Catalog_Not_Read_Whole(const std::string &file, Common::Catalog_State state, QWidget *parent)
{
    // Other states need no message.
    if (state != Common::Catalog_State::Damaged && state != Common::Catalog_State::Too_Large)
        return;
    // A file told about is known by its path, size and time of change: a new damage is told again.
    static std::set<std::string> told;
    // On error, the non-throwing overloads return -1 as the size and the minimum time, so the key
    // is still built.
    std::error_code ec;
    const std::filesystem::path path = Files::Native_Path(file);
    const auto changed = std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    const std::string version = file + '\n' + std::to_string(std::filesystem::file_size(path, ec)) + '\n' +
                                std::to_string(changed) + '\n' + std::to_string(int(state));
    // insert reports false when the key is already in the set, meaning the same file, size, time
    // and state was told before.
    if (!told.insert(version).second)
        return;
    if (state == Common::Catalog_State::Too_Large)
        Dialogs::Message_Box(G("目录文件太大(超过 ") + Limit_In_Megabytes() + G(" MB),无法读取:\n") + Shown_Path(file) +
                                 G("\n它将保持原样,不能修改。"),
                             Dialogs::Warning, G("目录文件太大"), parent);
    else
        Dialogs::Message_Box(G("目录文件已损坏,只显示了能读出的部分:\n") + Shown_Path(file) +
                                 G("\n第一次修改时原文件将改名保存,不会丢失。"),
                             Dialogs::Warning, G("目录文件已损坏"), parent);
}

bool Refuses_Change(std::string_view file, QWidget *parent)
{
    if (!Common::Catalog_Too_Large(file))
        return false;
    Dialogs::Message_Box(G("目录文件太大(超过 ") + Limit_In_Megabytes() + G(" MB),不能修改:\n") + Shown_Path(file),
                         Dialogs::Warning, G("目录文件太大"), parent);
    return true;
}

std::string Shown_In_Box(std::string_view stored)
{
    constexpr int Box_Capacity = 32767; // what a QLineEdit holds at most
    // The cut is counted in QString units after decoding, not on the stored bytes.
    return Codec::From_Unicode(Codec::To_Unicode(stored).left(Box_Capacity));
}

Common::Catalog_Edit Modify_Item(std::string_view category, std::string_view old_name, int occurrence,
                                 std::string_view new_name, std::string_view command_line,
                                 std::string_view new_icon_bytes, std::string_view file)
{
    if (new_name == Shown_In_Box(old_name))
        new_name = old_name; // the box could not show the whole name, and it was left as shown
    std::string stored = Common::Get_Item_Program_Path(category, old_name, file, occurrence);
    // An unchanged command line writes no icon file and passes an empty command line and icon
    // name.
    if (command_line == stored || command_line == Shown_In_Box(stored))
        return Common::Xml_Modify_Item(category, old_name, new_name, "", "", file, occurrence);
    // Written before the catalog edit so that the item can name it; any result but Done deletes it
    // again.
    std::string icon_name = Write_New_Icon_File(new_icon_bytes);
    const Common::Catalog_Edit result =
        Common::Xml_Modify_Item(category, old_name, new_name, command_line, icon_name, file, occurrence);
    if (result != Common::Catalog_Edit::Done)
        Common::Delete_Catalog_Icon_File(icon_name);
    return result;
}

Common::Catalog_Edit Add_Item(std::string_view category, std::string_view name, std::string_view icon_bytes,
                              std::string_view command_line, std::string_view file)
{
    std::string icon_name = Write_New_Icon_File(icon_bytes);
    const Common::Catalog_Edit result = Common::Xml_Add_Item(category, name, icon_name, command_line, file);
    if (result != Common::Catalog_Edit::Done)
        Common::Delete_Catalog_Icon_File(icon_name);
    return result;
}

bool Edit_Done(Common::Catalog_Edit result, std::string_view name, std::string_view file, QWidget *parent)
{
    using Common::Catalog_Edit;
    switch (result) {
    case Catalog_Edit::Done:
        // Only Done returns true; every other result warns and ends in false.
        return true;
    case Catalog_Edit::Gone:
        Dialogs::Message_Box(
            G("要修改的分类或项目已经不在目录文件中(可能已被另一个程序删除或改名),列表已更新为文件中的内容。"),
            Dialogs::Warning, G("目录已改变"), parent);
        break;
    case Catalog_Edit::Name_Taken:
        Dialogs::Message_Box(G("名称“") + std::string(name) + G("”已经有了,请换一个名称。"), Dialogs::Warning,
                             G("名称重复"), parent);
        break;
    case Catalog_Edit::Too_Large:
        Dialogs::Message_Box(G("修改后目录文件将超过 ") + Limit_In_Megabytes() +
                                 G(" MB,程序将无法再读取它,所以没有修改:\n") + Shown_Path(file),
                             Dialogs::Warning, G("目录文件太大"), parent);
        break;
    case Catalog_Edit::Not_Saved:
        Dialogs::Message_Box(G("目录文件没有保存,请检查它是否可以写入:\n") + Shown_Path(file), Dialogs::Warning,
                             G("保存失败"), parent);
        break;
    }
    return false;
}

void Browse_For_Program(QWidget *window, QLineEdit *path, QLineEdit *title, Icon_Board *board, int icon_size)
{
    Dialogs::File_Request request;
    request.title = G("请选择文件路径");
    // A cancelled dialog or an empty file name leaves the boxes and the board as they are.
    if (!Dialogs::File_Dialog(request, window) || request.file_name.empty())
        return;
    Controls::Set_Caption(path, request.file_name);
    board->Draw_File_Icon(request.file_name, icon_size);
    // The title comes from the chosen file: "/usr/bin/gimp-2.10" gives "gimp-2".
    Controls::Set_Caption(title, Title_From_Path(request.file_name));
}

} // namespace Catalog_Editing
