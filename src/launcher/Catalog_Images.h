#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class Catalog_Icon_Job;

/**
 * The image list of one tree load: the tree's own pictures, then one per item, named by the
 * item's icon file. An icon file is read and decoded when an item that shows it is first drawn,
 * off the UI thread, and once per load however many items name it, so filling a tree costs no
 * picture work and drawing it never waits for a picture: an item shows an empty one until its
 * own has come.
 */
class Catalog_Images
{
public:
    /** A common-tools tree starts from its drum kit, a quick-start tree from its 44 pictures. */
    Catalog_Images(bool common_tools, int size);
    ~Catalog_Images();
    Catalog_Images(const Catalog_Images &) = delete;
    Catalog_Images &operator=(const Catalog_Images &) = delete;

    void Reserve(size_t items) { m_item_icons.reserve(items); }
    /** Appends an item's icon to the list; its index. */
    int Append(const std::string &icon_name);
    int Count() const { return int(m_own.size() + m_item_icons.size()); }
    /** The icon of an item showing picture, and selected_picture while selected; nothing while
     *  a picture of it is still being decoded (changed is called when pictures come). */
    std::optional<QIcon> Icon(int picture, int selected_picture);
    /** An empty icon of the list's size, for an item whose picture has not come yet. */
    const QIcon &Waiting_Icon() const { return m_waiting; }
    /** Called on the UI thread when decoded pictures have come in. */
    void On_Changed(std::function<void()> changed) { m_changed = std::move(changed); }
    /** Whether pictures asked for have not come yet. */
    bool Decoding() const { return m_asked.size() > m_icons.size(); }

private:
    std::optional<QIcon> Item_Icon(const std::string &icon_name);
    std::optional<QPixmap> Picture(int index);
    void Take(const std::vector<std::pair<std::string, QImage>> &pictures);

    std::vector<QPixmap> m_own;
    std::vector<std::string> m_item_icons;
    std::unordered_map<std::string, QIcon> m_icons;
    std::unordered_set<std::string> m_asked; // icon files whose pictures were asked for
    int m_size;
    QIcon m_waiting;
    std::function<void()> m_changed;
    std::unique_ptr<Catalog_Icon_Job> m_job;
};
