#pragma once

#include <QFrame>

class Icon_Board;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The catalog editor's common-tools panel 外形框_常用工具管理: the tree of the one category
// "常用工具" and the boxes that add, modify and delete its tools. Hidden until the editor opens
// in common-tools mode.
class Common_Tools_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Common_Tools_Panel)

public:
    explicit Common_Tools_Panel(QWidget *window);

    /** Fills the tree from the common-tools catalog. */
    void Fill_Tools();
    /** Shows the panel over the quick-start part, its category expanded. */
    void Show_Panel();

private:
    void Build_Controls();
    void Connect_Handlers();

    void On_Tool_Tree_Select();
    void On_Tool_Browse_Click();
    void On_Add_Tool_Click();
    void On_Modify_Tool_Click();
    void On_Delete_Tool_Click();

    void Reload_Tools();
    void Expand_Category();
    /** The selected item of the tool tree unless it is the category item. */
    QTreeWidgetItem *Selected_Tool() const;

    QLabel *标签_常用工具_标题, *标签6, *标签3, *标签4, *标签7;
    QTreeWidget *树型框_常规启动;
    Icon_Board *画板_图标显示;
    QLineEdit *编辑框_常用工具_标题, *编辑框_常用工具_路径;
    QPushButton *按钮_打开路径, *按钮_常用工具_添加, *按钮_常用工具_修改, *按钮_常用工具_删除;
};
