#pragma once

#include "sysutils/Edge_Anchors.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QFrame;
class QIcon;
class QPushButton;
class QTreeWidget;

// The browser's left column: over the panel 外形框_背景1, 按钮_打开数据库, 按钮_关闭数据库 and the
// table tree 树型框_表显示, the file's name as root and its tables as children. Its height follows
// the window's.
class Table_Tree_Panel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Table_Tree_Panel)

public:
    explicit Table_Tree_Panel(QWidget *window);

    QPushButton *Open_Button() const { return 按钮_打开数据库; }
    QPushButton *Close_Button() const { return 按钮_关闭数据库; }
    QTreeWidget *Tree() const { return 树型框_表显示; }

    /** The file's name (path without its folder) as root; with tables, they are its expanded children. */
    void Show_File(const std::string &path, const std::vector<std::string> *tables);
    /** No root, no tables (no selection signal). */
    void Clear();
    /** The selected table's name (GBK); none when nothing or the root is selected. */
    std::optional<std::string> Selected_Table() const;

    /** The database file's picture, also the window's icon. */
    static QIcon File_Icon();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QFrame *外形框_背景1;
    QPushButton *按钮_打开数据库;
    QPushButton *按钮_关闭数据库;
    QTreeWidget *树型框_表显示;
    Edge_Anchors m_anchors;
};
