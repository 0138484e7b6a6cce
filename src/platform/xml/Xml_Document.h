#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An XML document read and written as GBK. Elements are addressed by a list of names from the
// root down; at every step the first child of that name is taken.
// A byte that starts no GBK character is read and written back as the byte it is.
// A name that is not a valid XML element name is kept as an element with a placeholder tag and
// the name in its attribute "名称", so any name reads back unchanged. Texts and names are GBK.
class Xml_Document
{
public:
    using Element_Path = std::vector<std::string>;

    /** Reads and parses the file (GBK unless it declares UTF-8); on false the document holds nothing. */
    bool Load(std::string_view file);

    enum class Load_Result {
        Read,       // the whole file parsed
        Missing,    // no file, or an empty one
        Too_Large,  // more than Files::Document_Limit bytes: not read at all
        Unreadable, // not a regular file, or it could not be read
        Broken      // its XML breaks off: the document holds the part before the break
    };
    /**
     * Like Load, but a file whose XML breaks off (cut short, a run of zero bytes, garbage) keeps
     * the elements read before the break. An element whole_depth levels below the root is kept
     * only when its end tag was reached, so no text cut short at the break is taken for whole.
     */
    Load_Result Load_Readable_Part(std::string_view file, size_t whole_depth);
    /** The document holds only a root of that name. */
    void New(std::string_view root_name);
    /** Writes the whole document as GBK XML (atomic replace); false when it could not be written. */
    bool Save(std::string_view file);

    bool Exists(const Element_Path &path);
    /** Names of the element's child elements in document order; empty when the path names none. */
    std::vector<std::string> Child_Names(const Element_Path &path);
    /** The element's text; "" when the path names no element. */
    std::string Text(const Element_Path &path);
    using Fields = std::vector<std::pair<std::string, std::string>>;

    struct Outline_Node
    {
        std::string name;
        std::string text;
        std::vector<Outline_Node> children; // child elements in document order
    };
    /** The element with its names and texts down to depth levels below it, read in one pass. */
    Outline_Node Outline(const Element_Path &path, int depth);

    /** Appends a child with that name and text, and under it the fields (name, text) in order; nothing when the parent is absent. */
    void Insert_Child(const Element_Path &parent, std::string_view name, std::string_view text,
                      const Fields &fields = {});
    /** The element takes the new name and keeps its children and text. */
    void Rename(const Element_Path &path, std::string_view new_name);
    /** Removes the element with everything under it. */
    void Delete(const Element_Path &path);
    /** Replaces the element's text. */
    void Set_Text(const Element_Path &path, std::string_view text);

    /** True when the name can be an element name as it is (an XML name without ":"). */
    static bool Is_Element_Name(std::string_view name);

    Xml_Document();
    ~Xml_Document();
    Xml_Document(const Xml_Document &) = delete;
    Xml_Document &operator=(const Xml_Document &) = delete;

private:
    struct Nodes;
    std::unique_ptr<Nodes> m_nodes;
};
