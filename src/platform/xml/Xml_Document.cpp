/*
 * Wraps a pugixml document behind a private Nodes struct and converts every name and text between
 * GBK and UTF-8 with Codec's byte-keeping conversions at the boundary. Each path operation goes
 * through Find, which matches elements by logical name: the name attribute when there is one, else
 * the tag. As a result, elements stored under placeholder tags are found by the names they stand
 * for. Set_Name picks either a real tag or a placeholder tag plus attribute, using
 * Is_Element_Name. Loading converts the file to UTF-8 unless it declares UTF-8 and, after a broken
 * parse, prunes the unfinished tail. Saving converts pugixml's UTF-8 output back to GBK.
 */
#include "platform/xml/Xml_Document.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <unordered_map>

namespace {

const char *Name_Attribute() { return "\xE5\x90\x8D\xE7\xA7\xB0"; } // "名称" in UTF-8

/** The tag of an element whose name is kept in its attribute, by its depth under the root. */
const char *Placeholder_Tag(size_t depth)
{
    // Depth 0, the root, and every depth from 3 on share the default tag.
    switch (depth) {
    case 1:
        return "\xE5\x88\x86\xE7\xB1\xBB"; // "分类"
    case 2:
        return "\xE9\xA1\xB9\xE7\x9B\xAE"; // "项目"
    default:
        return "\xE5\x85\x83\xE7\xB4\xA0"; // "元素"
    }
}

// ':' is in none of these ranges, so a name with a colon is kept in the attribute.
bool Is_Name_Start(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Digits, '-', '.', the middle dot and combining marks may follow the first character but not
// start a name: "a1" passes, "1a" fails at its first character.
bool Is_Name_Char(char32_t c)
{
    return Is_Name_Start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/** The name an element stands for: its attribute when it has one, else its tag. */
std::string Logical_Name(const pugi::xml_node &node)
{
    // The attribute wins over the tag; Set_Name removes it whenever it sets a real tag, so the two
    // never both claim a name.
    pugi::xml_attribute kept = node.attribute(Name_Attribute());
    return Codec::From_Utf8_Keeping_Bytes(kept ? kept.value() : node.name());
}

// depth only picks the placeholder tag. A valid name drops any old attribute, or a renamed
// placeholder element would keep reading its old name. An existing attribute is reused so an
// element never carries two.
void Set_Name(pugi::xml_node node, std::string_view name, size_t depth)
{
    if (Xml_Document::Is_Element_Name(name)) {
        node.set_name(Codec::To_Utf8_Keeping_Bytes(name).c_str());
        node.remove_attribute(Name_Attribute());
        return;
    }
    node.set_name(Placeholder_Tag(depth));
    pugi::xml_attribute kept = node.attribute(Name_Attribute());
    if (!kept)
        kept = node.append_attribute(Name_Attribute());
    kept.set_value(Codec::To_Utf8_Keeping_Bytes(name).c_str());
}

// Only element children count; with duplicate names the first in document order wins, so later
// ones are unreachable by path.
pugi::xml_node First_Child_Named(const pugi::xml_node &parent, const std::string &name)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && Logical_Name(child) == name)
            return child;
    return {};
}

// The walk starts at the document node, so the first name must match the root. An empty path or
// any name not found gives a null node, whose children and text read as empty.
pugi::xml_node Find(pugi::xml_document &document, const Xml_Document::Element_Path &path)
{
    pugi::xml_node node = document;
    for (const std::string &name : path) {
        node = First_Child_Named(node, name);
        if (!node)
            return {};
    }
    return path.empty() ? pugi::xml_node() : node;
}

/** Names already converted in one outline: the same field names come back for every item. */
using Name_Cache = std::unordered_map<std::string_view, std::string>;

// Keys view strings stored in pugixml nodes, valid while the outline is built and no node changes.
// The returned reference stays valid because unordered_map keeps its elements in place on rehash.
const std::string &Cached_Logical_Name(const pugi::xml_node &node, Name_Cache &cache)
{
    pugi::xml_attribute kept = node.attribute(Name_Attribute());
    const std::string_view stored = kept ? kept.value() : node.name();
    auto known = cache.find(stored);
    if (known == cache.end())
        known = cache.emplace(stored, Codec::From_Utf8_Keeping_Bytes(stored)).first;
    return known->second;
}

// depth counts the levels still to add: 1 adds the children without theirs, 0 or less adds
// nothing.
void Add_Outline_Children(const pugi::xml_node &node, int depth, Xml_Document::Outline_Node &outline, Name_Cache &names)
{
    if (depth <= 0)
        return;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        outline.children.push_back(
            {Cached_Logical_Name(child, names), Codec::From_Utf8_Keeping_Bytes(child.text().get()), {}});
        Add_Outline_Children(child, depth - 1, outline.children.back(), names);
    }
}

/** The text's encoding is UTF-8 when it starts with a byte-order mark or declares UTF-8. */
bool Declares_Utf8(std::string_view bytes)
{
    // Only a declaration at byte 0 counts, with case ignored, so encoding="UTF-8" matches.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return true;
    if (bytes.substr(0, 5) != "<?xml")
        return false;
    std::string declaration(bytes.substr(0, bytes.find("?>")));
    for (char &c : declaration)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return declaration.find("utf-8") != std::string::npos || declaration.find("utf8") != std::string::npos;
}

/** The last child element, or none. */
pugi::xml_node Last_Element(const pugi::xml_node &parent)
{
    for (pugi::xml_node child = parent.last_child(); child; child = child.previous_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return {};
}

/** True when an end tag of that name lies in text. */
bool Has_End_Tag(std::string_view text, std::string_view name)
{
    // The character after the name must be '>' or whitespace, so "</item" inside "</items>" does
    // not count; a match at the very end of text, with nothing after it, does not count either.
    const std::string end_tag = "</" + std::string(name);
    for (size_t at = text.find(end_tag); at != std::string_view::npos; at = text.find(end_tag, at + 1)) {
        const size_t after = at + end_tag.size();
        if (after < text.size() && (text[after] == '>' || std::isspace(static_cast<unsigned char>(text[after]))))
            return true;
    }
    return false;
}

/** Where the start tag whose name begins the text ends ("" when it is cut short); a quoted ">" is no end. */
std::string_view Start_Tag(std::string_view text)
{
    // A '>' inside a quoted attribute value, as in a="x>y", does not end the tag. Empty text, or
    // text that ends inside the tag, gives "".
    char quote = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (quote)
            quote = c == quote ? 0 : quote;
        else if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return text.substr(0, at + 1);
    }
    return {};
}

/**
 * After a parse that broke off at break_at: the last element of each level down to whole_depth
 * levels below the root goes when its start tag was cut short (its name or attributes would be a
 * piece of theirs), and the one whole_depth levels down also unless its end tag lies before the
 * break. Only the last element of each level can be unfinished, since the parser reads in
 * document order.
 */
void Drop_Unfinished_Element(pugi::xml_document &document, std::string_view text, size_t break_at, size_t whole_depth)
{
    // The root itself is never dropped, and whole_depth 0 drops nothing. At most one element goes:
    // removing it takes its subtree. Example, whole_depth 2: the break falls inside the text of
    // the last item under the last category. The category's start tag is complete, but "</item"
    // does not occur before the break, so the item is removed.
    const std::string_view read = text.substr(0, std::min(break_at, text.size()));
    pugi::xml_node node = document.document_element();
    for (size_t depth = 1; node && depth <= whole_depth; ++depth) {
        node = Last_Element(node);
        if (!node)
            return;
        // A negative offset, or one past the break, gives an empty view and so the element's
        // removal.
        const ptrdiff_t start = node.offset_debug();
        const std::string_view from = start < 0 || size_t(start) > read.size() ? "" : read.substr(size_t(start));
        const std::string_view start_tag = Start_Tag(from);
        // Above whole_depth, a complete start tag is enough.
        const bool whole = depth < whole_depth || start_tag.ends_with("/>") || Has_End_Tag(from, node.name());
        if (start_tag.empty() || !whole) {
            node.parent().remove_child(node);
            return;
        }
    }
}

} // namespace

struct Xml_Document::Nodes
{
    pugi::xml_document document;
};

// Nodes is only declared in the header, so pugixml types stay in this file.
Xml_Document::Xml_Document()
    : m_nodes(std::make_unique<Nodes>())
{
}

// Defaulted here, where Nodes is complete, as unique_ptr needs to delete it.
Xml_Document::~Xml_Document() = default;

// The name is converted to code points, the first is checked against the start rules and every one
// against the name rules. Example: "a b" fails on the space.
bool Xml_Document::Is_Element_Name(std::string_view name)
{
    std::u32string code_points = Codec::To_Unicode(name).toStdU32String();
    if (code_points.empty() || !Is_Name_Start(code_points.front()))
        return false;
    for (char32_t c : code_points)
        if (!Is_Name_Char(c))
            return false;
    // A name the codec cannot carry back unchanged is kept in an attribute like any other text.
    return Codec::From_Unicode(Codec::To_Unicode(name)) == name;
}

// whole_depth 0 prunes nothing, and every result but Read empties the document, so Load never
// leaves a partial tree.
bool Xml_Document::Load(std::string_view file)
{
    if (Load_Readable_Part(file, 0) == Load_Result::Read)
        return true;
    m_nodes->document.reset();
    return false;
}

// The reset comes first, so every early return leaves an empty document. The size check applies
// only to regular files; anything else is left to Try_Read_File.
Xml_Document::Load_Result Xml_Document::Load_Readable_Part(std::string_view file, size_t whole_depth)
{
    m_nodes->document.reset();
    if (!Files::Exists(file))
        return Load_Result::Missing;
    if (Files::Is_Regular_File(file) && Files::Size(file).value_or(0) > static_cast<long long>(Files::Document_Limit))
        return Load_Result::Too_Large;
    const std::optional<std::string> bytes = Files::Try_Read_File(file, Files::Document_Limit);
    if (!bytes)
        return Load_Result::Unreadable;
    if (bytes->empty())
        return Load_Result::Missing;
    // parse_ws_pcdata_single keeps a whitespace-only text that is an element's only child, so a
    // value of " " reads back as " " and not "".
    std::string utf8 = Declares_Utf8(*bytes) ? *bytes : Codec::To_Utf8_Keeping_Bytes(*bytes);
    pugi::xml_parse_result parsed = m_nodes->document.load_buffer(
        utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
    // A parse that succeeds yet yields no root element, such as a file holding only a comment, is
    // reported as Broken.
    if (parsed && m_nodes->document.document_element())
        return Load_Result::Read;
    Drop_Unfinished_Element(m_nodes->document, utf8, size_t(std::max<ptrdiff_t>(parsed.offset, 0)), whole_depth);
    return Load_Result::Broken;
}

// The root sits at depth 0, so an invalid root name gets the default placeholder tag.
void Xml_Document::New(std::string_view root_name)
{
    m_nodes->document.reset();
    Set_Name(m_nodes->document.append_child(pugi::node_element), root_name, 0);
}

// pugixml writes tab-indented UTF-8 without a declaration. The whole text is then converted to GBK
// and given a GBK declaration, so the declaration matches the bytes.
bool Xml_Document::Save(std::string_view file)
{
    std::ostringstream out;
    m_nodes->document.save(out, "\t", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return Files::Write_File(file,
                             "<?xml version=\"1.0\" encoding=\"GBK\"?>\n" + Codec::From_Utf8_Keeping_Bytes(out.str()));
}

// An empty path is false, because Find gives a null node for it.
bool Xml_Document::Exists(const Element_Path &path) { return bool(Find(m_nodes->document, path)); }

// A missing element yields no children and so an empty list.
std::vector<std::string> Xml_Document::Child_Names(const Element_Path &path)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : Find(m_nodes->document, path).children())
        if (child.type() == pugi::node_element)
            names.push_back(Logical_Name(child));
    return names;
}

// The element's first text child; a missing element gives "".
std::string Xml_Document::Text(const Element_Path &path)
{
    return Codec::From_Utf8_Keeping_Bytes(Find(m_nodes->document, path).text().get());
}

// When the path names nothing, the outline has an empty name and text and no children.
Xml_Document::Outline_Node Xml_Document::Outline(const Element_Path &path, int depth)
{
    const pugi::xml_node top = Find(m_nodes->document, path);
    Outline_Node outline {
        top ? Logical_Name(top) : std::string(), Codec::From_Utf8_Keeping_Bytes(top.text().get()), {}};
    Name_Cache names; // views into the document, which outlives it
    if (top)
        Add_Outline_Children(top, depth, outline, names);
    return outline;
}

// A parent path of n names ends at depth n-1, so the child sits at depth n and its fields at n+1.
// Example: {"root"} puts the child at depth 1 and the fields at 2. An empty text adds no text
// node, and a name already present is appended again.
void Xml_Document::Insert_Child(const Element_Path &parent, std::string_view name, std::string_view text,
                                const Fields &fields)
{
    pugi::xml_node node = Find(m_nodes->document, parent);
    if (!node)
        return;
    pugi::xml_node child = node.append_child(pugi::node_element);
    Set_Name(child, name, parent.size());
    if (!text.empty())
        child.text().set(Codec::To_Utf8_Keeping_Bytes(text).c_str());
    for (const auto &[field, field_text] : fields) {
        pugi::xml_node added = child.append_child(pugi::node_element);
        Set_Name(added, field, parent.size() + 1);
        if (!field_text.empty())
            added.text().set(Codec::To_Utf8_Keeping_Bytes(field_text).c_str());
    }
}

// Find returns null for an empty path, so path.size() - 1, the element's depth, is reached only
// with at least one name.
void Xml_Document::Rename(const Element_Path &path, std::string_view new_name)
{
    if (pugi::xml_node node = Find(m_nodes->document, path))
        Set_Name(node, new_name, path.size() - 1);
}

// A one-name path removes the root and leaves the document empty.
void Xml_Document::Delete(const Element_Path &path)
{
    if (pugi::xml_node node = Find(m_nodes->document, path))
        node.parent().remove_child(node);
}

void Xml_Document::Set_Text(const Element_Path &path, std::string_view text)
{
    if (pugi::xml_node node = Find(m_nodes->document, path))
        node.text().set(Codec::To_Utf8_Keeping_Bytes(text).c_str());
}
