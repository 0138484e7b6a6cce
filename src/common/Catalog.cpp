#include "common/Catalog.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/xml/Xml_Document.h"

#include <algorithm>

namespace {

using Element_Path = Xml_Document::Element_Path;

/** The one XML document of the process that the catalog operations share. */
Xml_Document &Catalog_Document()
{
    static Xml_Document document;
    return document;
}

Element_Path Category_Path(std::string_view category) { return {Common::Catalog_Root(), std::string(category)}; }

Element_Path Item_Path(std::string_view category, std::string_view item)
{
    return {Common::Catalog_Root(), std::string(category), std::string(item)};
}

Element_Path Field_Path(std::string_view category, std::string_view item, const std::string &field)
{
    return {Common::Catalog_Root(), std::string(category), std::string(item), field};
}

std::string Path_Field() { return G("路径"); }
const std::string &Icon_Field()
{
    static const std::string name = G("图标");
    return name;
}

constexpr size_t Largest_Icon_File = size_t(4) << 20;

std::function<void(const std::string &)> &Damaged_Catalog_Handler()
{
    static std::function<void(const std::string &)> handler;
    return handler;
}

// An item is kept only when it was read to its end: a damaged catalog never gives a command line
// cut short.
constexpr size_t Whole_Item_Depth = 2;

Common::Catalog_State Load_Catalog(Xml_Document &document, std::string_view file)
{
    using Result = Xml_Document::Load_Result;
    switch (document.Load_Readable_Part(file, Whole_Item_Depth)) {
    case Result::Read:
        return Common::Catalog_State::Read;
    case Result::Missing:
        return Common::Catalog_State::Missing;
    case Result::Too_Large:
        return Common::Catalog_State::Too_Large;
    case Result::Unreadable:
        return Common::Catalog_State::Unreadable;
    case Result::Broken:
        break;
    }
    return Common::Catalog_State::Damaged;
}

/**
 * Loads the catalog for an edit; anything but Done is why the edit must change nothing. A missing
 * catalog starts afresh when start_afresh. One too large is never touched. A damaged or unreadable
 * one is to be kept aside before it is written (keep_aside), and the edit goes to what could be
 * read of it, or to a new catalog when nothing could be read and start_afresh.
 */
Common::Catalog_Edit Load_For_Edit(std::string_view file, bool start_afresh, bool &keep_aside)
{
    using Common::Catalog_Edit;
    using Common::Catalog_State;
    keep_aside = false;
    const Catalog_State state = Load_Catalog(Catalog_Document(), file);
    const bool has_root = Catalog_Document().Exists({Common::Catalog_Root()});
    switch (state) {
    case Catalog_State::Read:
        return Catalog_Edit::Done;
    case Catalog_State::Too_Large:
        return Catalog_Edit::Too_Large;
    case Catalog_State::Missing:
        if (!start_afresh)
            return Catalog_Edit::Gone;
        Catalog_Document().New(Common::Catalog_Root());
        return Catalog_Edit::Done;
    case Catalog_State::Damaged:
    case Catalog_State::Unreadable:
        break;
    }
    if (Files::Is_Folder(file))
        return Catalog_Edit::Not_Saved;
    if (!has_root && !start_afresh)
        return Catalog_Edit::Gone;
    if (!has_root)
        Catalog_Document().New(Common::Catalog_Root());
    keep_aside = true;
    return Catalog_Edit::Done;
}

/**
 * Writes the edited document over the catalog: never a file larger than the program reads (when
 * the edit may bring it near the limit, it is written beside the catalog first and measured), and
 * a damaged catalog is kept aside first (the user told). growth bounds what the edit added.
 */
Common::Catalog_Edit Save_Edit(std::string_view file, bool keep_aside, size_t growth, std::string &kept)
{
    using Common::Catalog_Edit;
    // Escaping makes no text more than six times longer; the margin covers the tags.
    const size_t largest_after = size_t(Files::Size(file).value_or(0)) + 8 * growth + 4096;
    std::string measured;
    if (largest_after > Files::Document_Limit) {
        measured = Files::From_Native(Files::Temporary_Name(Files::Native_Path(file).parent_path()));
        const bool written = Catalog_Document().Save(measured);
        const long long size = Files::Size(measured).value_or(-1);
        if (!written || size < 0 || size > static_cast<long long>(Files::Document_Limit)) {
            Files::Delete_File(measured);
            return written && size >= 0 ? Catalog_Edit::Too_Large : Catalog_Edit::Not_Saved;
        }
    }
    if (keep_aside) {
        kept = Files::Keep_Aside_As_Damaged(file).value_or("");
        if (kept.empty()) {
            Files::Delete_File(measured);
            return Catalog_Edit::Not_Saved; // it could not be kept: it stays as it is
        }
    }
    const bool saved = measured.empty() ? Catalog_Document().Save(file) : Files::Rename(measured, file);
    if (!saved) {
        Files::Delete_File(measured);
        if (!kept.empty())
            Files::Rename(kept, file);
        kept.clear();
        return Catalog_Edit::Not_Saved;
    }
    return Catalog_Edit::Done;
}

/**
 * One edit of the catalog under its lock (one read-modify-write at a time, across running copies
 * too): load it (a missing one starts afresh only when start_afresh), change it, save it. change
 * gives Done to save, or why nothing changes. A damaged catalog kept aside is told once the lock
 * is let go, so no message holds up another copy.
 */
Common::Catalog_Edit Edit_Catalog(std::string_view file, bool start_afresh, size_t growth,
                                  const std::function<Common::Catalog_Edit()> &change)
{
    using Common::Catalog_Edit;
    if (!start_afresh && !Files::Exists(file))
        return Catalog_Edit::Gone; // the lock would create it
    std::string kept;
    Catalog_Edit result = Catalog_Edit::Done;
    {
        const Files::File_Lock lock(file);
        bool keep_aside = false;
        result = Load_For_Edit(file, start_afresh, keep_aside);
        if (result == Catalog_Edit::Done)
            result = change();
        if (result == Catalog_Edit::Done)
            result = Save_Edit(file, keep_aside, growth, kept);
    }
    if (!kept.empty() && Damaged_Catalog_Handler())
        Damaged_Catalog_Handler()(kept);
    return result;
}

int Count_Named(const Element_Path &parent, std::string_view name)
{
    const std::vector<std::string> names = Catalog_Document().Child_Names(parent);
    return int(std::count(names.begin(), names.end(), name));
}

/**
 * Runs action while the occurrence-th item of that name in the category is the first of its name,
 * the one a path reaches: the items of that name before it carry other names meanwhile.
 */
void With_Item_First(std::string_view category, std::string_view item, int occurrence,
                     const std::function<void()> &action)
{
    std::vector<std::string> aside;
    for (int i = 0; i < occurrence; ++i) {
        aside.push_back("\x01" + std::to_string(i)); // no name a catalog can hold
        Catalog_Document().Rename(Item_Path(category, item), aside.back());
    }
    action();
    for (const std::string &name : aside)
        Catalog_Document().Rename(Item_Path(category, name), item);
}

std::string Read_Field(std::string_view category, std::string_view item, const std::string &field,
                       std::string_view file, int occurrence)
{
    Load_Catalog(Catalog_Document(), file);
    const Xml_Document::Outline_Node items = Catalog_Document().Outline(Category_Path(category), 2);
    for (const Xml_Document::Outline_Node &node : items.children) {
        if (node.name != item || occurrence-- > 0)
            continue;
        for (const Xml_Document::Outline_Node &child : node.children)
            if (child.name == field)
                return child.text;
        return {};
    }
    return {};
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

bool Catalog_Too_Large(std::string_view file)
{
    return Files::Is_Regular_File(file) &&
           Files::Size(file).value_or(0) > static_cast<long long>(Files::Document_Limit);
}

std::string Quick_Start_Catalog_Path() { return Program::Directory() + "\\MainUsedFiles.xml"; }
std::string Common_Tools_Catalog_Path() { return Program::Directory() + "/DATA/Start_Up_Main.XML"; }
std::string Catalog_Root() { return G("所有分类"); }
std::string Common_Tools_Category() { return G("常用工具"); }

std::string Get_Item_Program_Path(std::string_view category, std::string_view item, std::string_view file,
                                  int occurrence)
{
    return Read_Field(category, item, Path_Field(), file, occurrence);
}

std::string Get_Item_Icon_Path(std::string_view category, std::string_view item, std::string_view file, int occurrence)
{
    return Read_Field(category, item, Icon_Field(), file, occurrence);
}

Catalog_Edit Xml_Add_Category(std::string_view category, std::string_view file)
{
    return Edit_Catalog(file, true, category.size(), [&] {
        if (Catalog_Document().Exists(Category_Path(category)))
            return Catalog_Edit::Name_Taken;
        Catalog_Document().Insert_Child({Catalog_Root()}, category, "");
        return Catalog_Edit::Done;
    });
}

Catalog_Edit Xml_Rename_Category(std::string_view old_name, std::string_view new_name, std::string_view file)
{
    return Edit_Catalog(file, false, 2 * new_name.size(), [&] {
        if (!Catalog_Document().Exists(Category_Path(old_name)))
            return Catalog_Edit::Gone;
        if (new_name != old_name && Catalog_Document().Exists(Category_Path(new_name)))
            return Catalog_Edit::Name_Taken;
        Catalog_Document().Rename(Category_Path(old_name), new_name);
        return Catalog_Edit::Done;
    });
}

Catalog_Edit Xml_Delete_Category(std::string_view category, std::string_view file)
{
    return Edit_Catalog(file, false, 0, [&] {
        if (!Catalog_Document().Exists(Category_Path(category)))
            return Catalog_Edit::Gone;
        Catalog_Document().Delete(Category_Path(category));
        return Catalog_Edit::Done;
    });
}

Catalog_Edit Xml_Add_Item(std::string_view category, std::string_view item, std::string_view icon_name,
                          std::string_view command_line, std::string_view file)
{
    const size_t growth = 2 * item.size() + command_line.size() + icon_name.size() + 64;
    return Edit_Catalog(file, false, growth, [&] {
        if (!Catalog_Document().Exists(Category_Path(category)))
            return Catalog_Edit::Gone;
        if (Count_Named(Category_Path(category), item) > 0)
            return Catalog_Edit::Name_Taken;
        Catalog_Document().Insert_Child(
            Category_Path(category), item, "",
            {{Path_Field(), std::string(command_line)}, {Icon_Field(), std::string(icon_name)}});
        return Catalog_Edit::Done;
    });
}

Catalog_Edit Xml_Modify_Item(std::string_view category, std::string_view old_item, std::string_view new_item,
                             std::string_view command_line, std::string_view icon_name, std::string_view file,
                             int occurrence)
{
    std::string old_icon;
    const size_t growth = 2 * new_item.size() + command_line.size() + icon_name.size() + 64;
    const Catalog_Edit result = Edit_Catalog(file, false, growth, [&] {
        if (Count_Named(Category_Path(category), old_item) <= occurrence)
            return Catalog_Edit::Gone;
        const bool renamed = !Text::Trim(old_item).empty() && !Text::Trim(new_item).empty();
        const std::string_view name = renamed ? new_item : old_item;
        if (renamed && new_item != old_item && Count_Named(Category_Path(category), new_item) > 0)
            return Catalog_Edit::Name_Taken;
        With_Item_First(category, old_item, occurrence, [&] {
            if (renamed)
                Catalog_Document().Rename(Item_Path(category, old_item), new_item);
            if (!command_line.empty())
                Store_Field(category, name, Path_Field(), command_line);
            if (!icon_name.empty()) {
                old_icon = Catalog_Document().Text(Field_Path(category, name, Icon_Field()));
                Store_Field(category, name, Icon_Field(), icon_name);
            }
        });
        return Catalog_Edit::Done;
    });
    // A new icon file may take the name of an old one that was already gone: it stays.
    if (result == Catalog_Edit::Done && !old_icon.empty() && !Same_File_Name(old_icon, icon_name))
        Delete_Catalog_Icon_File(old_icon);
    return result;
}

Catalog_Edit Xml_Delete_Item(std::string_view category, std::string_view item, std::string_view file, int occurrence)
{
    std::string icon;
    const Catalog_Edit result = Edit_Catalog(file, false, 0, [&] {
        if (Count_Named(Category_Path(category), item) <= occurrence)
            return Catalog_Edit::Gone;
        With_Item_First(category, item, occurrence, [&] {
            icon = Catalog_Document().Text(Field_Path(category, item, Icon_Field()));
            Catalog_Document().Delete(Item_Path(category, item));
        });
        return Catalog_Edit::Done;
    });
    if (result == Catalog_Edit::Done)
        Delete_Catalog_Icon_File(icon);
    return result;
}

std::vector<std::string> Catalog_Item_Names(std::string_view category, std::string_view file)
{
    Load_Catalog(Catalog_Document(), file);
    return Catalog_Document().Child_Names(Category_Path(category));
}

std::vector<Catalog_Outline_Category> Read_Catalog_Outline(std::string_view file, bool with_items, Catalog_State *state)
{
    std::vector<Catalog_Outline_Category> outline;
    // A document of its own and no shared static: a tree's worker reads while the UI thread uses
    // the shared document, and may still be reading while the process exits.
    const std::string icon_field = G("图标");
    Xml_Document document;
    const Catalog_State read = Load_Catalog(document, file);
    if (state)
        *state = read;
    const Xml_Document::Outline_Node root = document.Outline({Catalog_Root()}, with_items ? 3 : 1);
    for (const Xml_Document::Outline_Node &category : root.children) {
        Catalog_Outline_Category entry {category.name, {}};
        for (const Xml_Document::Outline_Node &item : category.children) {
            auto icon = std::find_if(item.children.begin(), item.children.end(),
                                     [&](const Xml_Document::Outline_Node &field) { return field.name == icon_field; });
            entry.items.push_back({item.name, icon == item.children.end() ? std::string() : icon->text});
        }
        outline.push_back(std::move(entry));
    }
    return outline;
}

void Set_Damaged_Catalog_Handler(std::function<void(const std::string &kept_as)> handler)
{
    Damaged_Catalog_Handler() = std::move(handler);
}

std::string Read_Catalog_Icon_File(std::string_view icon_name)
{
    return Files::Read_File(Program::Directory() + "/" + std::string(icon_name), Largest_Icon_File);
}

void Delete_Catalog_Icon_File(std::string_view icon_name)
{
    if (Is_Inside_Icon_Folder(icon_name))
        Files::Delete_File(Program::Directory() + "/" + std::string(icon_name));
}

} // namespace Common
