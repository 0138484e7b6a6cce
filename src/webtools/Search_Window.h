#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"
#include "webtools/Engine_Catalogue.h"

#include <string_view>
#include <vector>

class Html_View;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Picture_Button;

// The meta-search tool: a service from the built-in catalogue, a keyword, and the service's page
// in the embedded browser; every keyword goes into the search history.
class Search_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Search_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Search_Window(QWidget *parent = nullptr);

    /** Fills list and table from a catalogue text and selects the first service. */
    static void Parse_Engine_List(QListWidget *list, std::string_view text, std::vector<Search_Engine_Entry> &table);
    static void Load_Search_History(QListWidget *list);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build_Controls();
    void Build_Browser_Buttons();
    void Connect_Handlers();

    void On_Engine_Dropdown_Click();
    void On_Engine_List_Select();
    void On_Keyword_Edit_Focus();
    void On_Keyword_Edit_Mouse_Up();
    void On_History_Button_Click();
    void On_History_List_Select();
    void On_Clear_History_Click();
    void On_Search_Click();
    void On_Browser_Status_Change();
    void On_Browser_Load_Finished();
    void Set_Status_Line(const std::string &text);

    QLabel *标签_背景1;
    QLabel *标签_搜索引擎显示;
    QPushButton *按钮_下拉搜索引擎列表;
    QListWidget *列表框_搜索引擎列表;
    QLabel *标签_背景2;
    QLineEdit *编辑框_搜索关键字;
    QPushButton *按钮_关键字列表;
    QFrame *外形框_搜索记录背景;
    QListWidget *列表框_搜索记录;
    QPushButton *按钮_删除记录;
    QPushButton *按钮_开始搜索;
    Picture_Button *图形按钮_后退;
    Picture_Button *图形按钮_前进;
    Picture_Button *图形按钮_刷新;
    Picture_Button *图形按钮_停止;
    Picture_Button *图形按钮_主页;
    Picture_Button *图形按钮_保存;
    QLabel *标签4;
    QFrame *外形框1;
    Html_View *超文本浏览框1;
    QLabel *说明区域;

    /** 2 after the keyword box took the focus, 32 once its first click selected all. */
    int m_keyword_click_state = 0;

    Shell_Link::Opening m_opening;
};
