#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>
#include <unordered_map>
#include <vector>

/**
 * The image list of one tree load: the tree's own pictures, then one per item, named by the
 * item's icon file. An icon file is read and decoded when an item that shows it is first drawn,
 * and once per load however many items name it, so filling a tree costs no picture work.
 */
class Catalog_Images
{
public:
    /** A common-tools tree starts from its drum kit, a quick-start tree from its 44 pictures. */
    Catalog_Images(bool common_tools, int size);

    void Reserve(size_t items) { m_item_icons.reserve(items); }
    /** Appends an item's icon to the list; its index. */
    int Append(const std::string &icon_name);
    int Count() const { return int(m_own.size() + m_item_icons.size()); }
    /** The icon of an item showing picture, and selected_picture while selected. */
    QIcon Icon(int picture, int selected_picture);

private:
    QIcon Item_Icon(const std::string &icon_name);
    QPixmap Read(const std::string &icon_name) const;
    QPixmap Picture(int index);

    std::vector<QPixmap> m_own;
    std::vector<std::string> m_item_icons;
    std::unordered_map<std::string, QIcon> m_icons;
    int m_size;
};
