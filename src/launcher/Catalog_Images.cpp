/*
 * Keeps one tree load's pictures by index: the tree's own pictures first, then one per appended
 * item, each naming an icon file. An item's picture is asked of the Catalog_Icon_Job the first
 * time it is needed. Until Take stores it in m_icons, lookups give nothing and the item shows the
 * waiting icon. Take then calls the changed callback so the view draws again.
 */
#include "launcher/Catalog_Images.h"

#include "launcher/Catalog_Icon_Job.h"
#include "launcher/Launcher_Pictures.h"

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
    // Items therefore start at index 44 in a quick-start list and at 1 in a common-tools list;
    // only 0 and 43 are set here, and the rest stay empty 16x16 pictures.
    std::vector<QPixmap> images(Quick_Start_Pictures, Empty_Picture(16));
    images[Category_Picture] = Launcher_Pictures::Folder();
    images[Selected_Category_Picture] = Launcher_Pictures::Pointing_Hand();
    return images;
}

// Giving Selected mode the same picture makes Qt use it as it is, instead of deriving a selected
// variant from the Normal one.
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
    , m_waiting(Same_When_Selected(Empty_Picture(size)))
    , m_job(std::make_unique<Catalog_Icon_Job>(size))
{
    QObject::connect(m_job.get(), &Catalog_Icon_Job::Decoded, m_job.get(),
                     [this](const Catalog_Icon_Job::Pictures &pictures) { Take(pictures); });
}

// m_job is declared last, so it is destroyed first, waiting for its worker while the maps Take
// fills still exist.
Catalog_Images::~Catalog_Images() = default;

int Catalog_Images::Append(const std::string &icon_name)
{
    m_item_icons.push_back(icon_name);
    return Count() - 1;
}

std::optional<QIcon> Catalog_Images::Icon(int picture, int selected_picture)
{
    // Same index on both sides and past the own pictures: the item's cached icon already has one
    // picture for both modes. For example, index 44 in a quick-start list reads m_item_icons[0].
    if (picture == selected_picture && size_t(picture) >= m_own.size() && picture < Count())
        return Item_Icon(m_item_icons[size_t(picture) - m_own.size()]);
    const std::optional<QPixmap> normal = Picture(picture), selected = Picture(selected_picture);
    if (!normal || !selected)
        return std::nullopt;
    QIcon icon;
    icon.addPixmap(*normal, QIcon::Normal);
    icon.addPixmap(*selected, QIcon::Selected);
    return icon;
}

std::optional<QIcon> Catalog_Images::Item_Icon(const std::string &icon_name)
{
    const auto known = m_icons.find(icon_name);
    if (known != m_icons.end())
        return known->second;
    // The insert succeeds only the first time, so an icon file named by many items is requested
    // once.
    if (m_asked.insert(icon_name).second)
        m_job->Request(icon_name);
    return std::nullopt;
}

void Catalog_Images::Take(const Catalog_Icon_Job::Pictures &pictures)
{
    for (const auto &[icon_name, picture] : pictures)
        m_icons.emplace(icon_name,
                        Same_When_Selected(picture.isNull() ? Empty_Picture(m_size) : QPixmap::fromImage(picture)));
    if (m_changed)
        m_changed();
}

/** A picture of the list (empty when the index is past its end); nothing while it is being decoded. */
std::optional<QPixmap> Catalog_Images::Picture(int index)
{
    if (index < 0 || index >= Count())
        return Empty_Picture(m_size);
    if (size_t(index) < m_own.size())
        return m_own[size_t(index)];
    const std::optional<QIcon> icon = Item_Icon(m_item_icons[size_t(index) - m_own.size()]);
    return icon ? std::optional<QPixmap>(icon->pixmap(m_size, m_size)) : std::nullopt;
}
