#include "launcher/Catalog_Tree.h"

#include <QTreeWidget>

namespace Common {

void Load_Tree_From_Xml(QTreeWidget *tree, bool, std::string_view)
{
    if (tree)
        tree->clear();
}

} // namespace Common
