#include "launcher/Catalog_Tree_Fill.h"

#include "launcher/Catalog_Editing.h"
#include "launcher/Catalog_Images.h"
#include "launcher/Catalog_Read_Job.h"
#include "launcher/Catalog_Tree.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

constexpr int Category_Picture = 0;
constexpr int Selected_Category_Picture = 43;
// Items put into the tree per step of the event loop: a few milliseconds of work.
constexpr size_t Slice_Items = 2000;

/** A tree item whose icon comes from the load's image list when the tree first asks for it. */
class Catalog_Item final : public QTreeWidgetItem
{
public:
    Catalog_Item(const QString &text, const std::shared_ptr<Catalog_Images> &images, int picture, int selected_picture)
        : m_images(images)
        , m_picture(picture)
        , m_selected_picture(selected_picture)
    {
        setText(0, text);
    }

    QVariant data(int column, int role) const override
    {
        if (column != 0)
            return QTreeWidgetItem::data(column, role);
        switch (role) {
        case Catalog_Tree::Image_Role:
            return m_picture;
        case Catalog_Tree::Selected_Image_Role:
            return m_selected_picture;
        case Qt::DecorationRole:
            if (m_icon.isNull()) {
                // Until its picture has come, the item shows an empty one of the same size.
                std::optional<QIcon> icon = m_images->Icon(m_picture, m_selected_picture);
                if (!icon)
                    return m_images->Waiting_Icon();
                m_icon = std::move(*icon);
            }
            return m_icon;
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

private:
    std::shared_ptr<Catalog_Images> m_images;
    int m_picture, m_selected_picture;
    mutable QIcon m_icon;
};

bool Is_Common_Tools_Tree(const QTreeWidget *tree) { return tree->iconSize().width() >= 32; }

} // namespace

Catalog_Tree_Fill::Catalog_Tree_Fill(QTreeWidget *tree)
    : QObject(tree)
    , m_tree(tree)
{
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &Catalog_Tree_Fill::Insert_Slice);
}

Catalog_Tree_Fill *Catalog_Tree_Fill::Of(QTreeWidget *tree)
{
    Catalog_Tree_Fill *fill = Find(tree);
    return fill ? fill : new Catalog_Tree_Fill(tree);
}

Catalog_Tree_Fill *Catalog_Tree_Fill::Find(const QTreeWidget *tree)
{
    return tree->findChild<Catalog_Tree_Fill *>(QString(), Qt::FindDirectChildrenOnly);
}

bool Catalog_Tree_Fill::Decoding_Pictures() const { return m_images && m_images->Decoding(); }

void Catalog_Tree_Fill::Start(bool with_items, const std::string &file)
{
    Retire_Job();
    m_slices.stop();
    m_listing.reset();
    m_category = m_item = 0;
    m_category_item = nullptr;
    m_filling = true;
    m_file = file;
    m_tree->clear(); // a model reset: cheaper for the view than taking the items out
    const bool common_tools = Is_Common_Tools_Tree(m_tree);
    m_images = std::make_shared<Catalog_Images>(common_tools, common_tools ? 32 : 16);
    m_images->On_Changed([tree = m_tree] { tree->viewport()->update(); });
    m_job = new Catalog_Read_Job(file, with_items, this);
    connect(m_job, &Catalog_Read_Job::Read, this, &Catalog_Tree_Fill::On_Read);
    connect(m_job, &Catalog_Read_Job::Ended, m_job, &QObject::deleteLater);
}

/** The job of an earlier fill says nothing more; it goes when its worker ends. */
void Catalog_Tree_Fill::Retire_Job()
{
    if (m_job)
        m_job->Cancel();
    m_job = nullptr;
}

void Catalog_Tree_Fill::On_Read(const std::shared_ptr<const Catalog_Listing> &listing)
{
    m_job = nullptr; // it deletes itself once it has ended
    m_listing = listing;
    m_images->Reserve(listing->item_count);
    Insert_Slice(); // the first screen at once
    if (m_filling)
        m_slices.start();
    // Said after this step, from the event loop: the box must not wait inside a fill.
    QMetaObject::invokeMethod(
        m_tree,
        [tree = m_tree, file = m_file, state = listing->state] {
            Catalog_Editing::Tell_Catalog_Not_Read_Whole(file, state, tree->window());
        },
        Qt::QueuedConnection);
}

/** Puts the next items into the tree; a category goes in with its first items. */
void Catalog_Tree_Fill::Insert_Slice()
{
    QList<QTreeWidgetItem *> new_categories;
    size_t room = Slice_Items;
    while (room > 0 && m_category < m_listing->categories.size()) {
        const Catalog_Listing::Category &category = m_listing->categories[m_category];
        if (!m_category_item) {
            m_category_item = new Catalog_Item(category.name, m_images, Category_Picture, Selected_Category_Picture);
            new_categories.push_back(m_category_item);
            --room;
        }
        const size_t end = std::min(category.items.size(), m_item + room);
        QList<QTreeWidgetItem *> items;
        items.reserve(qsizetype(end - m_item));
        for (; m_item < end; ++m_item) {
            const int picture = m_images->Append(category.items[m_item].icon_name);
            items.push_back(new Catalog_Item(category.items[m_item].name, m_images, picture, picture));
        }
        m_category_item->addChildren(items);
        room -= size_t(items.size());
        if (m_item == category.items.size()) {
            ++m_category;
            m_item = 0;
            m_category_item = nullptr;
        }
    }
    m_tree->addTopLevelItems(new_categories);
    if (m_category == m_listing->categories.size())
        Finish();
}

void Catalog_Tree_Fill::Finish()
{
    m_slices.stop();
    m_listing.reset();
    m_image_count = m_images->Count();
    m_filling = false;
    Q_EMIT Filled();
}
