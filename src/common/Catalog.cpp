#include "common/Catalog.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/xml/Xml_Document.h"

#include <filesystem>

namespace {

using Element_Path = Xml_Document::Element_Path;

/** The one XML document of the process that the catalog operations share. */
Xml_Document &Catalog_Document()
{
    static Xml_Document document;
    return document;
}

Element_Path Category_Path(std::string_view category)
{
    return {Common::Catalog_Root(), std::string(category)};
}

Element_Path Item_Path(std::string_view category, std::string_view item)
{
    return {Common::Catalog_Root(), std::string(category), std::string(item)};
}

Element_Path Field_Path(std::string_view category, std::string_view item, const std::string &field)
{
    return {Common::Catalog_Root(), std::string(category), std::string(item), field};
}

std::string Path_Field() { return G("路径"); }
std::string Icon_Field() { return G("图标"); }

void Load_Or_Start_Afresh(std::string_view file)
{
    if (!Catalog_Document().Load(file))
        Catalog_Document().New(Common::Catalog_Root());
}

std::string Read_Field(std::string_view category, std::string_view item, const std::string &field,
                       std::string_view file)
{
    Catalog_Document().Load(file);
    return Catalog_Document().Text(Field_Path(category, item, field));
}

/** Sets the item's field, adding it first when the item has none. */
void Store_Field(std::string_view category, std::string_view item, const std::string &field, std::string_view text)
{
    Element_Path path = Field_Path(category, item, field);
    if (!Catalog_Document().Exists(path))
        Catalog_Document().Insert_Child(Item_Path(category, item), field, "");
    Catalog_Document().Set_Text(path, text);
}

/** True when the relative name has no absolute start and no ".." and lies under the folder ICON. */
bool Is_Inside_Icon_Folder(std::string_view icon_name)
{
    std::string name = Text::Replace_All(icon_name, "\\", "/");
    if (name.empty() || name.front() == '/')
        return false;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        parts.push_back(name.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string &part : parts)
        if (part == "..")
            return false;
    return parts.size() >= 2 && Text::To_Upper_Ascii(parts.front()) == "ICON" && !parts.back().empty();
}

/** True when two names relative to the program directory name the same file. */
bool Same_File_Name(std::string_view a, std::string_view b)
{
    auto normal = [](std::string_view name) {
        return Files::Native_Path(Program::Directory() + "/" + std::string(name)).lexically_normal();
    };
    return normal(a) == normal(b);
}

} // namespace

namespace Common {

std::string Quick_Start_Catalog_Path() { return Program::Directory() + "\\MainUsedFiles.xml"; }
std::string Common_Tools_Catalog_Path() { return Program::Directory() + "/DATA/Start_Up_Main.XML"; }
std::string Catalog_Root() { return G("所有分类"); }
std::string Common_Tools_Category() { return G("常用工具"); }

std::string Get_Item_Program_Path(std::string_view category, std::string_view item, std::string_view file)
{
    return Read_Field(category, item, Path_Field(), file);
}

std::string Get_Item_Icon_Path(std::string_view category, std::string_view item, std::string_view file)
{
    return Read_Field(category, item, Icon_Field(), file);
}

void Xml_Add_Category(std::string_view category, std::string_view file)
{
    Load_Or_Start_Afresh(file);
    Catalog_Document().Insert_Child({Catalog_Root()}, category, "");
    Catalog_Document().Save(file);
}

void Xml_Rename_Category(std::string_view old_name, std::string_view new_name, std::string_view file)
{
    Load_Or_Start_Afresh(file);
    Catalog_Document().Rename(Category_Path(old_name), new_name);
    Catalog_Document().Save(file);
}

void Xml_Delete_Category(std::string_view category, std::string_view file)
{
    Load_Or_Start_Afresh(file);
    Catalog_Document().Delete(Category_Path(category));
    Catalog_Document().Save(file);
}

void Xml_Add_Item(std::string_view category, std::string_view item, std::string_view icon_name,
                  std::string_view command_line, std::string_view file)
{
    Load_Or_Start_Afresh(file);
    // The fields go into the new element itself, even when an earlier item has the same name.
    Catalog_Document().Insert_Child(Category_Path(category), item, "",
                                   {{Path_Field(), std::string(command_line)}, {Icon_Field(), std::string(icon_name)}});
    Catalog_Document().Save(file);
}

void Xml_Modify_Item(std::string_view category, std::string_view old_item, std::string_view new_item,
                     std::string_view command_line, std::string_view icon_name, std::string_view file)
{
    if (!Catalog_Document().Load(file))
        return;
    if (!Text::Trim(old_item).empty() && !Text::Trim(new_item).empty())
        Catalog_Document().Rename(Item_Path(category, old_item), new_item);
    if (!command_line.empty())
        Store_Field(category, new_item, Path_Field(), command_line);
    if (!icon_name.empty()) {
        // A new icon file may take the name of an old one that was already gone: it stays.
        std::string old_icon = Catalog_Document().Text(Field_Path(category, new_item, Icon_Field()));
        if (!Same_File_Name(old_icon, icon_name))
            Delete_Catalog_Icon_File(old_icon);
        Store_Field(category, new_item, Icon_Field(), icon_name);
    }
    Catalog_Document().Save(file);
}

void Xml_Delete_Item(std::string_view category, std::string_view item, std::string_view file)
{
    if (!Catalog_Document().Load(file))
        return;
    Delete_Catalog_Icon_File(Catalog_Document().Text(Field_Path(category, item, Icon_Field())));
    Catalog_Document().Delete(Item_Path(category, item));
    Catalog_Document().Save(file);
}

std::vector<std::string> Catalog_Item_Names(std::string_view category, std::string_view file)
{
    Catalog_Document().Load(file);
    return Catalog_Document().Child_Names(Category_Path(category));
}

std::vector<Catalog_Outline_Category> Read_Catalog_Outline(std::string_view file, bool with_items)
{
    std::vector<Catalog_Outline_Category> outline;
    Catalog_Document().Load(file);
    for (std::string &category : Catalog_Document().Child_Names({Catalog_Root()})) {
        Catalog_Outline_Category entry{category, {}};
        if (with_items)
            for (std::string &item : Catalog_Document().Child_Names(Category_Path(category)))
                entry.items.push_back(
                    {item, Catalog_Document().Text(Field_Path(category, item, Icon_Field()))});
        outline.push_back(std::move(entry));
    }
    return outline;
}

std::string Read_Catalog_Icon_File(std::string_view icon_name)
{
    constexpr std::uintmax_t Largest_Icon_File = 4 << 20;
    std::filesystem::path path = Files::Native_Path(Program::Directory() + "/" + std::string(icon_name));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > Largest_Icon_File ||
        error)
        return {};
    return Files::Read_File(Files::From_Native(path));
}

void Delete_Catalog_Icon_File(std::string_view icon_name)
{
    if (Is_Inside_Icon_Folder(icon_name))
        Files::Delete_File(Program::Directory() + "/" + std::string(icon_name));
}

} // namespace Common
