#include "launcher/Catalog_Images.h"

#include "common/Catalog.h"
#include "launcher/Launcher_Pictures.h"
#include "platform/icon_file/Icon_File.h"

namespace {

constexpr int Quick_Start_Pictures = 44;
constexpr int Category_Picture = 0;
constexpr int Selected_Category_Picture = 43;

QPixmap Empty_Picture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    return picture;
}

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

} // namespace

Catalog_Images::Catalog_Images(bool common_tools, int size)
    : m_own(Own_Images(common_tools))
    , m_size(size)
{
}

int Catalog_Images::Append(const std::string &icon_name)
{
    m_item_icons.push_back(icon_name);
    return Count() - 1;
}

QIcon Catalog_Images::Icon(int picture, int selected_picture)
{
    if (picture == selected_picture && size_t(picture) >= m_own.size() && picture < Count())
        return Item_Icon(m_item_icons[size_t(picture) - m_own.size()]);
    QIcon icon;
    icon.addPixmap(Picture(picture), QIcon::Normal);
    icon.addPixmap(Picture(selected_picture), QIcon::Selected);
    return icon;
}

QIcon Catalog_Images::Item_Icon(const std::string &icon_name)
{
    auto known = m_icons.find(icon_name);
    if (known == m_icons.end())
        known = m_icons.emplace(icon_name, Same_When_Selected(Read(icon_name))).first;
    return known->second;
}

QPixmap Catalog_Images::Read(const std::string &icon_name) const
{
    QImage picture = Icon_File::Read(Common::Read_Catalog_Icon_File(icon_name), m_size);
    return picture.isNull() ? Empty_Picture(m_size) : QPixmap::fromImage(picture);
}

/** A picture of the list, or nothing when the index is past its end. */
QPixmap Catalog_Images::Picture(int index)
{
    if (index < 0 || index >= Count())
        return Empty_Picture(m_size);
    if (size_t(index) < m_own.size())
        return m_own[size_t(index)];
    return Item_Icon(m_item_icons[size_t(index) - m_own.size()]).pixmap(m_size, m_size);
}
