#include "launcher/Catalog_Tree.h"

#include "common/Catalog.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/icon_file/Icon_File.h"

#include <QTreeWidget>

#include <unordered_map>
#include <vector>

namespace {

constexpr int Quick_Start_Pictures = 44;
constexpr int Category_Picture = 0;
constexpr int Selected_Category_Picture = 43;
const char *Image_Count_Property = "zanto_image_count";

bool Is_Common_Tools_Tree(const QTreeWidget *tree)
{
    return tree->iconSize().width() >= 32;
}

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

QPixmap Item_Picture(const std::string &icon_name, int size)
{
    QImage picture = Icon_File::Read(Common::Read_Catalog_Icon_File(icon_name), size);
    return picture.isNull() ? Empty_Picture(size) : QPixmap::fromImage(picture);
}

struct Placed_Item
{
    QTreeWidgetItem *item;
    int picture, selected_picture;
};

/** A picture of the list, or nothing when the index is past its end. */
QPixmap Picture_At(const std::vector<QPixmap> &images, int index, int size)
{
    return index >= 0 && size_t(index) < images.size() ? images[size_t(index)] : Empty_Picture(size);
}

void Show_Pictures(const std::vector<Placed_Item> &placed, const std::vector<QPixmap> &images, int size)
{
    for (const Placed_Item &p : placed) {
        QIcon icon;
        icon.addPixmap(Picture_At(images, p.picture, size), QIcon::Normal);
        icon.addPixmap(Picture_At(images, p.selected_picture, size), QIcon::Selected);
        p.item->setIcon(0, icon);
        p.item->setData(0, Catalog_Tree::Image_Role, p.picture);
        p.item->setData(0, Catalog_Tree::Selected_Image_Role, p.selected_picture);
    }
}

} // namespace

namespace Common {

void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file)
{
    if (!tree)
        return;
    std::vector<Catalog_Outline_Category> outline = Read_Catalog_Outline(file, with_items);
    tree->clear();
    bool common_tools = Is_Common_Tools_Tree(tree);
    int size = common_tools ? 32 : 16;
    std::vector<QPixmap> images = Own_Images(common_tools);
    std::vector<Placed_Item> placed;
    // One icon file named by many items is read once per load.
    std::unordered_map<std::string, QPixmap> pictures;
    for (const Catalog_Outline_Category &category : outline) {
        auto *category_item = new QTreeWidgetItem(tree, {Codec::To_Unicode(category.name)});
        placed.push_back({category_item, Category_Picture, Selected_Category_Picture});
        for (const Catalog_Outline_Item &entry : category.items) {
            auto picture = pictures.find(entry.icon_name);
            if (picture == pictures.end())
                picture = pictures.emplace(entry.icon_name, Item_Picture(entry.icon_name, size)).first;
            images.push_back(picture->second);
            int index = int(images.size()) - 1;
            placed.push_back({new QTreeWidgetItem(category_item, {Codec::To_Unicode(entry.name)}), index, index});
        }
    }
    // Pictures are resolved against the final list, as an image list set after loading would be.
    Show_Pictures(placed, images, size);
    tree->setProperty(Image_Count_Property, int(images.size()));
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

int Image_Count(const QTreeWidget *tree)
{
    return tree->property(Image_Count_Property).toInt();
}

} // namespace Catalog_Tree
