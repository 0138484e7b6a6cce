#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The launcher catalogs: an XML file of categories under the root "所有分类", each holding items
// with a "路径" (command line) and an "图标" (icon file relative to the program directory).
// Every operation reads the whole file into the one shared document; every edit writes it whole.
// None reports an error: a missing or unreadable catalog reads as empty, a damaged one as the part
// before the damage; the first edit of a damaged catalog keeps it beside itself and goes to that
// part (see Set_Damaged_Catalog_Handler). A catalog too large to read is never changed.
namespace Common {

enum class Catalog_State {
    Read,      // read whole
    Missing,   // no file, or an empty one
    Damaged,   // its XML breaks off: what comes before is read
    Too_Large, // over the read limit: not read, and never changed
    Unreadable // not a regular file, or it cannot be read
};

/** Whether a catalog file is over the limit of what is read, so no edit may touch it. */
bool Catalog_Too_Large(std::string_view file);

/** The quick-start catalog: the program directory and "\MainUsedFiles.xml". */
std::string Quick_Start_Catalog_Path();
/** The common-tools catalog: the program directory and "/DATA/Start_Up_Main.XML". */
std::string Common_Tools_Catalog_Path();
/** "所有分类", the root of both catalogs. */
std::string Catalog_Root();
/** "常用工具", the one category of the common-tools catalog. */
std::string Common_Tools_Category();

// An item is found by its place: the occurrence-th (from 0) item of its name in its category, so
// an item never stands for another one of the same name (older catalogs may hold such).
std::string Get_Item_Program_Path(std::string_view category, std::string_view item, std::string_view file,
                                  int occurrence = 0);
std::string Get_Item_Icon_Path(std::string_view category, std::string_view item, std::string_view file,
                               int occurrence = 0);

/** What became of an edit. Anything but Done left the catalog as it was. */
enum class Catalog_Edit {
    Done,
    Gone,       // the category or item it was meant for is no longer in the catalog
    Name_Taken, // another category, or another item of the category, has the new name
    Too_Large,  // the catalog is, or would become, larger than the program reads
    Not_Saved   // the catalog could not be read or written
};

/** Adds an empty category; a name already used is refused. */
Catalog_Edit Xml_Add_Category(std::string_view category, std::string_view file);
Catalog_Edit Xml_Rename_Category(std::string_view old_name, std::string_view new_name, std::string_view file);
/** Removes the category with its items; their icon files stay. */
Catalog_Edit Xml_Delete_Category(std::string_view category, std::string_view file);
/** Adds the item with its command line and icon name; refused when the category is gone or has an
 *  item of that name. */
Catalog_Edit Xml_Add_Item(std::string_view category, std::string_view item, std::string_view icon_name,
                          std::string_view command_line, std::string_view file);
/** Renames the item; a non-empty command line or icon name replaces the stored one (the old icon file is deleted). */
Catalog_Edit Xml_Modify_Item(std::string_view category, std::string_view old_item, std::string_view new_item,
                             std::string_view command_line, std::string_view icon_name, std::string_view file,
                             int occurrence = 0);
/** Removes the item and deletes its icon file. */
Catalog_Edit Xml_Delete_Item(std::string_view category, std::string_view item, std::string_view file,
                             int occurrence = 0);

/** The item names of a category in document order; empty when the file or the category is missing. */
std::vector<std::string> Catalog_Item_Names(std::string_view category, std::string_view file);

struct Catalog_Outline_Item
{
    std::string name;
    std::string icon_name; // the item's own
};

struct Catalog_Outline_Category
{
    std::string name;
    std::vector<Catalog_Outline_Item> items;
};

/** The categories in document order, with their items when with_items; state says how the file
 *  was read. Reads into a document of its own, so it may run on any thread. */
std::vector<Catalog_Outline_Category> Read_Catalog_Outline(std::string_view file, bool with_items,
                                                           Catalog_State *state = nullptr);

/**
 * Called with the name a damaged or unreadable catalog was kept under, once, when an edit found
 * it so and moved it aside before writing the new catalog: what could be read of the old one with
 * the edit made.
 */
void Set_Damaged_Catalog_Handler(std::function<void(const std::string &kept_as)> handler);

/** The bytes of an icon file named by a catalog (relative to the program directory); "" unless it
 *  is a regular file of reasonable size, so a name of a device or pipe never blocks or floods. */
std::string Read_Catalog_Icon_File(std::string_view icon_name);

/** Deletes an icon file named by a catalog, only when the name stays inside the folder ICON. */
void Delete_Catalog_Icon_File(std::string_view icon_name);

} // namespace Common
