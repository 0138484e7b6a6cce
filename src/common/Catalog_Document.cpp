/*
 * Keeps one process-wide XML catalog in memory and lets callers reach elements by a path of
 * logical names, starting at the root element. A name that is a valid XML name and that the codec
 * carries back unchanged becomes the element's tag. Any other name is stored in a fixed attribute
 * on an element whose tag depends on its depth, and Logical_Name reads back either form. Load
 * converts text that does not declare UTF-8 to UTF-8 before parsing, and Save writes indented text
 * back through the codec under a GBK declaration. Every lookup goes through Find, where an empty
 * or unmatched path gives a null node: readers then return empty results and writers do nothing.
 */
#include "common/Catalog_Document.h"

#include "platform/Codec.h"
#include "platform/Files.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

pugi::xml_document &Document()
{
    static pugi::xml_document document;
    return document;
}

const char *Name_Attribute() { return "\xE5\x90\x8D\xE7\xA7\xB0"; } // "名称" in UTF-8

/** The tag of an element whose name is kept in its attribute, by its depth under the root. */
const char *Placeholder_Tag(size_t depth)
{
    // Depth 0 (the root made by New) and any depth past 2 fall to the default tag. For example,
    // Insert_Child under the one-name path of the root uses depth 1.
    switch (depth) {
    case 1:
        return "\xE5\x88\x86\xE7\xB1\xBB"; // "分类"
    case 2:
        return "\xE9\xA1\xB9\xE7\x9B\xAE"; // "项目"
    default:
        return "\xE5\x85\x83\xE7\xB4\xA0"; // "元素"
    }
}

bool Is_Name_Start(char32_t c)
{
    // These are the XML 1.0 name-start ranges without the colon, so a name containing a colon
    // never becomes a tag and is kept in the attribute instead.
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool Is_Name_Char(char32_t c)
{
    // Adds the XML 1.0 name characters that may follow the first one: hyphen, dot, digits, middle
    // dot and the combining ranges.
    return Is_Name_Start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/** The name an element stands for: its attribute when it has one, else its tag. */
std::string Logical_Name(const pugi::xml_node &node)
{
    pugi::xml_attribute kept = node.attribute(Name_Attribute());
    // The attribute is checked first, so a placeholder tag is never reported as a name.
    return Codec::From_Utf8(kept ? kept.value() : node.name());
}

void Set_Name(pugi::xml_node node, std::string_view name, size_t depth)
{
    // A valid name becomes the tag and any name attribute left from an earlier non-name is
    // removed. For example, "Tools" becomes the tag itself, while "My Tools" (it contains a space)
    // gets the depth's placeholder tag and the attribute.
    if (Catalog_Document::Is_Element_Name(name)) {
        node.set_name(Codec::To_Utf8(name).c_str());
        node.remove_attribute(Name_Attribute());
        return;
    }
    node.set_name(Placeholder_Tag(depth));
    pugi::xml_attribute kept = node.attribute(Name_Attribute());
    if (!kept)
        kept = node.append_attribute(Name_Attribute());
    kept.set_value(Codec::To_Utf8(name).c_str());
}

pugi::xml_node First_Child_Named(const pugi::xml_node &parent, const std::string &name)
{
    // Text and comment nodes are skipped, and the first match wins, so a later sibling with the
    // same logical name cannot be reached by path.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && Logical_Name(child) == name)
            return child;
    return {};
}

pugi::xml_node Find(const Catalog_Document::Element_Path &path)
{
    // The search starts at the document node, so the first name in the path is matched against the
    // root element.
    pugi::xml_node node = Document();
    for (const std::string &name : path) {
        node = First_Child_Named(node, name);
        if (!node)
            return {};
    }
    // An empty path gives a null node rather than the document node. Exists({}) is therefore
    // false, and writers given an empty path do nothing.
    return path.empty() ? pugi::xml_node() : node;
}

/** The text's encoding is UTF-8 when it starts with a byte-order mark or declares UTF-8. */
bool Declares_Utf8(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return true;
    if (bytes.substr(0, 5) != "<?xml")
        return false;
    // Everything up to "?>" is taken, or the whole text when no "?>" is found. It is lowercased so
    // that "UTF-8" and "Utf8" both match.
    std::string declaration(bytes.substr(0, bytes.find("?>")));
    for (char &c : declaration)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return declaration.find("utf-8") != std::string::npos || declaration.find("utf8") != std::string::npos;
}

} // namespace

namespace Catalog_Document {

bool Is_Element_Name(std::string_view name)
{
    std::u32string code_points = Codec::To_Unicode(name).toStdU32String();
    // An empty name, or one whose first code point cannot start an XML name, is rejected before
    // the per-character check.
    if (code_points.empty() || !Is_Name_Start(code_points.front()))
        return false;
    for (char32_t c : code_points)
        if (!Is_Name_Char(c))
            return false;
    // A name the codec cannot carry back unchanged is kept in an attribute like any other text.
    return Codec::From_Unicode(Codec::To_Unicode(name)) == name;
}

bool Load(std::string_view file)
{
    // The reset comes first, so a failed load leaves an empty document rather than the previous
    // one.
    Document().reset();
    std::string bytes = Files::Read_File(file);
    if (bytes.empty())
        return false;
    // Text that does not declare UTF-8 is converted by the codec. Its declaration stays in the
    // text, but the parser is told to read UTF-8 regardless.
    std::string utf8 = Declares_Utf8(bytes) ? bytes : Codec::To_Utf8(bytes);
    pugi::xml_parse_result parsed = Document().load_buffer(
        utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    // Text that parses but has no root element also counts as a failure and leaves the document
    // empty.
    if (!parsed || !Document().document_element()) {
        Document().reset();
        return false;
    }
    return true;
}

void New(std::string_view root_name)
{
    Document().reset();
    // The root is named at depth 0, so a root name that is not an XML name takes the default
    // placeholder tag.
    Set_Name(Document().append_child(pugi::node_element), root_name, 0);
}

bool Save(std::string_view file)
{
    std::ostringstream out;
    // No declaration is written here because one declaring GBK is prepended to the codec-converted
    // text on the next line.
    Document().save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return Files::Write_File(file, "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + Codec::From_Utf8(out.str()));
}

bool Exists(const Element_Path &path)
{
    return bool(Find(path));
}

std::vector<std::string> Child_Names(const Element_Path &path)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : Find(path).children())
        if (child.type() == pugi::node_element)
            names.push_back(Logical_Name(child));
    return names;
}

std::string Text(const Element_Path &path)
{
    return Codec::From_Utf8(Find(path).text().get());
}

void Insert_Child(const Element_Path &parent, std::string_view name, std::string_view text, const Fields &fields)
{
    pugi::xml_node node = Find(parent);
    if (!node)
        return;
    pugi::xml_node child = node.append_child(pugi::node_element);
    // The child is named at the parent path's length and its fields at one deeper. For example,
    // parent {"Catalog"} gives the child depth 1 and each field depth 2.
    Set_Name(child, name, parent.size());
    // An empty text adds no text node, and the same holds for each field below.
    if (!text.empty())
        child.text().set(Codec::To_Utf8(text).c_str());
    for (const auto &[field, field_text] : fields) {
        pugi::xml_node added = child.append_child(pugi::node_element);
        Set_Name(added, field, parent.size() + 1);
        if (!field_text.empty())
            added.text().set(Codec::To_Utf8(field_text).c_str());
    }
}

void Rename(const Element_Path &path, std::string_view new_name)
{
    // Find returns null for an empty path, so path.size() - 1 is only reached with at least one
    // name.
    if (pugi::xml_node node = Find(path))
        Set_Name(node, new_name, path.size() - 1);
}

void Delete(const Element_Path &path)
{
    // For a one-name path the parent is the document node, so the root element itself is removed.
    if (pugi::xml_node node = Find(path))
        node.parent().remove_child(node);
}

void Set_Text(const Element_Path &path, std::string_view text)
{
    if (pugi::xml_node node = Find(path))
        node.text().set(Codec::To_Utf8(text).c_str());
}

} // namespace Catalog_Document
