#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class Catalog_Read_Job;
class Catalog_Images;
class QTreeWidget;
class QTreeWidgetItem;
struct Catalog_Listing;

// The filling of one tree box from a catalog, owned by the tree. A job reads the catalog off the
// UI thread; its items then go into the tree in slices from a zero timer, so the window answers
// input throughout. A new fill ends the one under way: only the newest catalog shows.
class Catalog_Tree_Fill final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Catalog_Tree_Fill)

public:
    /** The fill of the tree, made on first use. */
    static Catalog_Tree_Fill *Of(QTreeWidget *tree);
    /** The fill of the tree, or nullptr when it was never filled. */
    static Catalog_Tree_Fill *Find(const QTreeWidget *tree);

    /** Clears the tree and starts filling it from the catalog file. */
    void Start(bool with_items, const std::string &file);
    /** True from Start until Filled. */
    bool Is_Filling() const { return m_filling; }
    /** How many pictures the tree's image list holds after the last fill. */
    int Image_Count() const { return m_image_count; }
    /** Whether pictures asked for by the tree are still being decoded. */
    bool Decoding_Pictures() const;

Q_SIGNALS:
    /** The latest fill has put every category and item into the tree. */
    void Filled();

private:
    explicit Catalog_Tree_Fill(QTreeWidget *tree);

    void On_Read(const std::shared_ptr<const Catalog_Listing> &listing);
    void Insert_Slice();
    void Retire_Job();
    void Finish();

    QTreeWidget *m_tree;
    Catalog_Read_Job *m_job = nullptr; // the job of the fill under way until it has read
    std::shared_ptr<const Catalog_Listing> m_listing;
    std::shared_ptr<Catalog_Images> m_images;
    size_t m_category = 0, m_item = 0;
    QTreeWidgetItem *m_category_item = nullptr;
    QTimer m_slices;
    std::string m_file;
    bool m_filling = false;
    int m_image_count = 0;
};
