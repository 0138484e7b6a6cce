#pragma once

#include "platform/gui/Skinned_Window.h"

#include <string>

class Icon_Board;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The editor of the launcher catalogs. Quick-start mode: categories on the left, the selected
// category's items on the right. Common-tools mode: a panel over both edits the one category
// "常用工具". Closing refills the main window's trees unless the main menu opened the editor.
class Quick_Start_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Quick_Start_Window)

public:
    explicit Quick_Start_Window(QWidget *parent = nullptr);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void Build_Quick_Start_Part();
    void Build_Common_Tools_Panel();
    void Connect_Handlers();

    void On_Category_Tree_Select();
    void On_Refresh_Categories_Click();
    void On_Delete_Category_Click();
    void On_Rename_Category_Click();
    void On_Add_Category_Click();
    void On_Item_List_Select();
    void On_Refresh_Items_Click();
    void On_Delete_Item_Click();
    void On_Item_Browse_Click();
    void On_Modify_Item_Click();
    void On_Add_Item_Click();
    void On_Tool_Tree_Select();
    void On_Tool_Browse_Click();
    void On_Add_Tool_Click();
    void On_Modify_Tool_Click();
    void On_Delete_Tool_Click();

    /** Loads the item names of the category into the list box. */
    void Fill_Item_List(QListWidget *list, const std::string &category, const std::string &file);
    /** The browse dialog; fills the path and title boxes and draws the file's icon on the board. */
    void Browse(QLineEdit *path, QLineEdit *title, Icon_Board *board, int icon_size);
    void Reload_Categories();
    void Reload_Tools();
    /** The selected category's name, or "" when none is selected. */
    std::string Selected_Category() const;
    /** The selected item of the tool tree unless it is the category item. */
    QTreeWidgetItem *Selected_Tool() const;

    bool m_common_tools_mode = false;

    QGroupBox *分组框1;
    QTreeWidget *树型框_表显示;
    QPushButton *按钮3, *按钮4, *按钮1, *按钮2;
    QLineEdit *编辑框1;
    QGroupBox *分组框2;
    QListWidget *列表框1;
    QPushButton *按钮9, *按钮10, *按钮8, *按钮7, *按钮6;
    QLabel *标签1, *标签2;
    QLineEdit *编辑框2, *编辑框3;
    Icon_Board *画板1;
    QFrame *外形框_常用工具管理;
    QLabel *标签_常用工具_标题, *标签6, *标签3, *标签4, *标签7;
    QTreeWidget *树型框_常规启动;
    Icon_Board *画板_图标显示;
    QLineEdit *编辑框_常用工具_标题, *编辑框_常用工具_路径;
    QPushButton *按钮_打开路径, *按钮_常用工具_添加, *按钮_常用工具_修改, *按钮_常用工具_删除;
};
