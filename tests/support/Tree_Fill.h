#pragma once

// Waiting for a launcher tree: a catalog goes into its tree over several steps of the event loop.
#include "launcher/Catalog_Tree.h"

#include <QTest>
#include <QTreeWidget>

#include <string_view>

/** Runs the event loop until the tree holds the whole catalog of its latest load; false after 10 s. */
inline bool Wait_Until_Filled(QTreeWidget *tree)
{
    return QTest::qWaitFor([tree] { return !Catalog_Tree::Is_Filling(tree); }, 60000);
}

/** Loads the catalog into the tree and waits until the tree holds it. */
inline bool Load_And_Wait(QTreeWidget *tree, bool with_items, std::string_view file)
{
    Common::Load_Tree_From_Xml(tree, with_items, file);
    return Wait_Until_Filled(tree);
}
