#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"

#include "diary/Day_Read_Job.h"
#include "platform/core/File_Version.h"

#include <QDateTime>
#include <QPointer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Backup_Bar;
class Date_Tree;
class Format_Panel;
class QDateEdit;
class QLabel;
class QPushButton;
class QTextDocument;
class QTextEdit;
class QToolButton;
class QTreeWidgetItem;
class Search_Column;
class Weather_Panel;
class Year_Bar;

// The diary: one rich-text page per day with its weather mark, the date tree of one year, the
// search, the delete, and backup to and restore from archives. Exists at most once.
class Diary_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Diary_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Diary_Window(QWidget *parent = nullptr);

    // Day store and view
    void On_Save_Diary_Click();
    void On_Write_Diary_Click();
    void On_Date_Box_Changed();
    void On_Back_To_Today_Click();
    void Show_Weather_Mark();

    /** The day file the page is bound to; "" none. */
    const std::string &Open_Diary_Path() const { return m_open_path; }
    /** The weather mark of the page shown, one character. */
    const std::string &Current_Weather_Code() const { return m_weather_code; }

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;

private:
    void Build_Controls();
    void Build_Date_Column();
    void Build_Search_Column();
    void Build_Page_Area();
    void Connect_Handlers();
    void Connect_Hints();

    // Day store and view
    /** How the page shown was left: nothing to ask, asked (and saved as answered), or not saved. */
    enum class Leaving { Unchanged, Saved, Discarded, Not_Saved };
    bool Save_Diary(std::string *why);
    bool Keep_Over_Outside_Change(const std::string &path);
    void Show_Protection();
    void Mark_Page_Unchanged();
    Leaving Ask_To_Save_Shown_Day();
    bool Show_Date_Box_Day();
    void Load_Day(const QDate &date, const std::string &path);
    void Show_Page(const std::string &path, Day_Read page);
    void Put_Page(std::unique_ptr<QTextDocument> page);
    void Show_Title(const QDate &date);
    void Show_Shown_Day();
    void Tell_Kept_Aside(const std::vector<std::string> &folders);
    void Set_Date_Box(const QDate &date);
    QDate Date_Box() const;
    void On_Weather_Chosen(char code);
    void On_Weather_Cancel_Click();
    void On_Weather_Button_Click();

    // Date tree and years
    void Fill_Date_Tree_For_Year(std::string_view key);
    void Select_Date_Node(const QDate &date);
    void On_Date_Tree_Selection_Changed(int cause);
    void On_Date_Tree_Item_Expanded(QTreeWidgetItem *item);
    /** A year typed (chosen false) or picked in the year box. */
    void On_Year_Entered(int year, bool chosen);

    // Search and delete
    void On_Search_Result_Selected(const QDate &date);
    void On_Delete_Click();
    void On_Diary_Restored();

    QLabel *标签_日期标题显示;
    QToolButton *按钮_天气;
    Weather_Panel *菜单_天气选择;
    Year_Bar *m_year_bar;
    QDateEdit *日期框;
    QPushButton *日记按钮_回到今天, *按钮_编写日记, *按钮_删除;
    Search_Column *m_search_column;
    Date_Tree *树型框_日历显示;
    Backup_Bar *外形框_背景2;
    Format_Panel *外形框_背景1;
    QTextEdit *日记编辑区;
    QLabel *标签_说明显示;
    QLabel *标签_只读说明;

    /** Why the page shown is never written over (its file holds what it cannot), "" when it may be. */
    std::string m_protection;
    std::string m_open_path;
    /** The open day file as it was read or last written: a save over another version asks first. */
    File_Version m_open_version;
    /** The day whose page the editor shows (its title); invalid before the first. */
    QDate m_shown_date;
    std::string m_weather_code;
    /** The mark as the shown day's file holds it: another one is a change. */
    std::string m_saved_weather_code;
    QDateTime m_open_time;
    /** The large page being read for the editor, if any. */
    QPointer<Day_Read_Job> m_read_job;

    Shell_Link::Opening m_opening;
};
