#pragma once

#include "common/Catalog.h"
#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include <string>

class Common_Tools_Panel;
class Icon_Board;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

// The editor of the launcher catalogs. Quick-start mode: categories on the left, the selected
// category's items on the right. Common-tools mode: a panel over both edits the one category
// "常用工具". Closing refills the main window's trees unless the main menu opened the editor.
class Quick_Start_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Quick_Start_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    /** What it edits comes from the first request, before the window is shown. */
    void Keep_Opening(const Shell_Link::Open_Request &request);
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Quick_Start_Window(QWidget *parent = nullptr);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void Build_Category_Group();
    void Build_Item_Group();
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

    /** Loads the item names of the category into the list box. */
    void Fill_Item_List(const std::string &category);
    void Reload_Categories();
    /** The selected category's name, or "" when none is selected. */
    std::string Selected_Category() const;
    /** After an edit: true when it was made; else says why and shows what the file now holds. */
    bool Edit_Done(Common::Catalog_Edit result, const std::string &name);
    /** The selected item's name and how many items of that name stand before it. */
    std::string Selected_Item(int &occurrence) const;

    bool m_common_tools_mode = false;
    bool m_mode_kept = false;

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
    Common_Tools_Panel *外形框_常用工具管理;

    Shell_Link::Opening m_opening;
};
