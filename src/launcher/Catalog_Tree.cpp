/*
 * Routes calls on a tree box to the Catalog_Tree_Fill child it gets on its first load; the queries
 * give false or 0 for a null tree or one never loaded.
 */
#include "launcher/Catalog_Tree.h"

#include "launcher/Catalog_Tree_Fill.h"

#include <QTreeWidget>

#include <string>

namespace Common {

void Load_Tree_From_Xml(QTreeWidget *tree, bool with_items, std::string_view file)
{
    if (tree)
        Catalog_Tree_Fill::Of(tree)->Start(with_items, std::string(file));
}

} // namespace Common

namespace Catalog_Tree {

void Set_Up(QTreeWidget *tree, bool common_tools)
{
    // 32 is what a load tests for (a width of at least 32) to build a common-tools image list.
    int size = common_tools ? 32 : 16;
    tree->setIconSize(QSize(size, size));
    tree->setHeaderHidden(true);
    tree->setColumnCount(1);
}

bool Is_Filling(const QTreeWidget *tree)
{
    const Catalog_Tree_Fill *fill = tree ? Catalog_Tree_Fill::Find(tree) : nullptr;
    return fill && fill->Is_Filling();
}

void When_Filled(QTreeWidget *tree, QObject *context, std::function<void()> then)
{
    if (!Is_Filling(tree)) {
        then();
        return;
    }
    // One-shot: a later fill's Filled does not run then again. Find is not null here, as
    // Is_Filling was true.
    QObject::connect(Catalog_Tree_Fill::Find(tree), &Catalog_Tree_Fill::Filled, context, std::move(then),
                     Qt::SingleShotConnection);
}

int Image_Count(const QTreeWidget *tree)
{
    const Catalog_Tree_Fill *fill = tree ? Catalog_Tree_Fill::Find(tree) : nullptr;
    return fill ? fill->Image_Count() : 0;
}

bool Decoding_Pictures(const QTreeWidget *tree)
{
    const Catalog_Tree_Fill *fill = tree ? Catalog_Tree_Fill::Find(tree) : nullptr;
    return fill && fill->Decoding_Pictures();
}

} // namespace Catalog_Tree
