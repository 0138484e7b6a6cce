#include "launcher/Catalog_Tree.h"

#include "common/Catalog.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/icon_file/Icon_File.h"

#include <QTreeWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int Quick_Start_Pictures = 44;
constexpr int Category_Picture = 0;
constexpr int Selected_Category_Picture = 43;
const char *Image_Count_Property = "zanto_image_count";

bool Is_Common_Tools_Tree(const QTreeWidget *tree) { return tree->iconSize().width() >= 32; }

QPixmap Empty_Picture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    return picture;
}

/** The image list the tree box starts from before items append their icons. */
std::vector<QPixmap> Own_Images(bool common_tools)
{
    if (common_tools)
        return {Launcher_Pictures::Drum_Kit()};
    std::vector<QPixmap> images(Quick_Start_Pictures, Empty_Picture(16));
    images[Category_Picture] = Launcher_Pictures::Folder();
    images[Selected_Category_Picture] = Launcher_Pictures::Pointing_Hand();
    return images;
}

QIcon Same_When_Selected(const QPixmap &picture)
{
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Selected);
    return icon;
}

/**
 * The image list of one load: the tree's own pictures, then one per item, named by the item's
 * icon file. An icon file is read and decoded when an item that shows it is first drawn, and
 * once per load however many items name it, so filling a tree costs no picture work.
 */
class Image_List
{
public:
    Image_List(bool common_tools, int size)
        : m_own(Own_Images(common_tools))
        , m_size(size)
    {
    }

    /** Appends an item's icon to the list; its index. */
    int Append(const std::string &icon_name)
    {
        m_item_icons.push_back(icon_name);
        return Count() - 1;
    }

    int Count() const { return int(m_own.size() + m_item_icons.size()); }

    QIcon Icon(int picture, int selected_picture)
    {
        if (picture == selected_picture && size_t(picture) >= m_own.size() && picture < Count())
            return Item_Icon(m_item_icons[size_t(picture) - m_own.size()]);
        QIcon icon;
        icon.addPixmap(Picture(picture), QIcon::Normal);
        icon.addPixmap(Picture(selected_picture), QIcon::Selected);
        return icon;
    }

private:
    QIcon Item_Icon(const std::string &icon_name)
    {
        auto known = m_icons.find(icon_name);
        if (known == m_icons.end())
            known = m_icons.emplace(icon_name, Same_When_Selected(Read(icon_name))).first;
        return known->second;
    }

    QPixmap Read(const std::string &icon_name) const
    {
        QImage picture = Icon_File::Read(Common::Read_Catalog_Icon_File(icon_name), m_size);
        return picture.isNull() ? Empty_Picture(m_size) : QPixmap::fromImage(picture);
    }

    /** A picture of the list, or nothing when the index is past its end. */
    QPixmap Picture(int index)
    {
        if (index < 0 || index >= Count())
            return Empty_Picture(m_size);
        if (size_t(index) < m_own.size())
            return m_own[size_t(index)];
        return Item_Icon(m_item_icons[size_t(index) - m_own.size()]).pixmap(m_size, m_size);
    }

    std::vector<QPixmap> m_own;
    std::vector<std::string> m_item_icons;
    std::unordered_map<std::string, QIcon> m_icons;
    int m_size;
};

/** A tree item whose icon comes from the load's image list when the tree first asks for it. */
class Catalog_Item final : public QTreeWidgetItem
{
public:
    Catalog_Item(const QString &text, std::shared_ptr<Image_List> images, int picture, int selected_picture)
        : QTreeWidgetItem(QStringList {text})
        , m_images(std::move(images))
    {
        setData(0, Catalog_Tree::Image_Role, picture);
        setData(0, Catalog_Tree::Selected_Image_Role, selected_picture);
    }

    QVariant data(int column, int role) const override
    {
        if (column != 0 || role != Qt::DecorationRole)
            return QTreeWidgetItem::data(column, role);
        if (m_icon.isNull())
            m_icon = m_images->Icon(QTreeWidgetItem::data(0, Catalog_Tree::Image_Role).toInt(),
                                    QTreeWidgetItem::data(0, Catalog_Tree::Selected_Image_Role).toInt());
        return m_icon;
    }

private:
    std::shared_ptr<Image_List> m_images;
    mutable QIcon m_icon;
};

} // namespace

namespace Common {

void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file)
{
    if (!tree)
        return;
    std::vector<Catalog_Outline_Category> outline = Read_Catalog_Outline(file, with_items);
    tree->clear();
    const bool common_tools = Is_Common_Tools_Tree(tree);
    auto images = std::make_shared<Image_List>(common_tools, common_tools ? 32 : 16);
    // Items are built apart from the tree and handed over in one step each, so the view hears
    // of a category's items once rather than once per item.
    QList<QTreeWidgetItem *> categories;
    for (const Catalog_Outline_Category &category : outline) {
        auto *category_item =
            new Catalog_Item(Codec::To_Unicode(category.name), images, Category_Picture, Selected_Category_Picture);
        QList<QTreeWidgetItem *> items;
        items.reserve(qsizetype(category.items.size()));
        for (const Catalog_Outline_Item &entry : category.items) {
            const int index = images->Append(entry.icon_name);
            items.push_back(new Catalog_Item(Codec::To_Unicode(entry.name), images, index, index));
        }
        category_item->addChildren(items);
        categories.push_back(category_item);
    }
    tree->addTopLevelItems(categories);
    tree->setProperty(Image_Count_Property, images->Count());
}

} // namespace Common

namespace Catalog_Tree {

void Set_Up(QTreeWidget *tree, bool common_tools)
{
    int size = common_tools ? 32 : 16;
    tree->setIconSize(QSize(size, size));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
}

int Image_Count(const QTreeWidget *tree) { return tree->property(Image_Count_Property).toInt(); }

} // namespace Catalog_Tree
