#include "diary/Diary_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "diary/Date_Tree.h"
#include "diary/Diary_Backup.h"
#include "diary/Diary_Panels.h"
#include "diary/Diary_Pictures.h"
#include "diary/Diary_Store.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtf/Rtf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QTextEdit>
#include <QToolButton>

Diary_Window::Diary_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    Build_Controls();
    Connect_Handlers();
}

void Diary_Window::On_Window_Created()
{
    Diary_Backup::Remove_Leftovers(); // also puts back a diary that a killed restore left aside
    Set_Minimised(true);
    日记编辑区->setFocus();
    m_open_time = Clock::Now();
    m_weather_code.assign(1, '1');
    On_Back_To_Today_Click();
    Fill_Year_Combo();
    On_Back_To_Today_Click();
    On_Write_Diary_Click();
    Save_Diary();
    On_Back_To_Today_Click();
    Set_Minimised(false);
    Program::Process_Events();
    Set_Always_On_Top(true);
    Set_Always_On_Top(false);
}

void Diary_Window::On_Window_Destroy()
{
    m_open_path.clear(); // nothing is saved: an unsaved page is lost
    Shell_Link::Close_Standard(State().Diary_Opened_From_Menu);
}

void Diary_Window::On_Minimise_Button_Click() { Set_Minimised(true); }

void Diary_Window::On_Save_Diary_Click()
{
    if (Save_Diary() || m_open_path.empty())
        return;
    Dialogs::Message_Box(G("这一天的日记文件无法完整读取,为免丢失其中的内容,没有保存。"), Dialogs::Warning,
                         G("保存日记"), this);
}

// Writes the page and its weather mark to the shown day's file; false when it was not written
// because the file holds what the page could not show.
bool Diary_Window::Save_Diary()
{
    const std::string &path = m_open_path;
    if (path.empty())
        return true;
    if (path == m_protected_path)
        return false;
    Diary_Store::Write_Day_File(path, Rtf::Write(*日记编辑区->document()), m_weather_code);
    return true;
}

void Diary_Window::On_Write_Diary_Click()
{
    QDate date = Date_Box();
    Diary_Store::Create_Day_Folders(date);
    std::string path = Diary_Store::Day_File_Path(date);
    if (!Files::Exists(path)) {
        Rtf::Read(Diary_Store::Template(), *日记编辑区->document());
        树型框_日历显示->Add_Day(date.month(), date.day());
        m_open_path = path;
        Save_Diary();
    }
    On_Date_Box_Changed();
}

void Diary_Window::On_Date_Box_Changed()
{
    Ask_To_Save_Shown_Day();
    QDate date = Date_Box();
    Fill_Date_Tree_For_Year(Diary_Store::Format_Date_Key(date, false));
    std::string path = Diary_Store::Day_File_Path(date);
    if (Files::Exists(path))
        Load_Day(date, path);
    Select_Date_Node();
    菜单_日记备份->hide();
    菜单_天气选择->hide();
}

// The shown day's file against the page as the editor writes it: any difference is a change.
bool Diary_Window::Ask_To_Save_Shown_Day()
{
    std::string &path = m_open_path;
    if (path.empty() || path == m_protected_path || !Files::Exists(path))
        return false;
    std::string stored;
    Diary_Store::Read_Page_Text(path, stored);
    if (stored == Rtf::Write(*日记编辑区->document()) + m_weather_code)
        return false;
    if (Dialogs::Message_Box(G("您编写的日记还没有保存,现在保存吗?"), Dialogs::Yes_No, G("是否保存"), this) ==
        Dialogs::Result_Yes)
        Save_Diary();
    path.clear();
    return true;
}

void Diary_Window::Load_Day(const QDate &date, const std::string &path)
{
    m_open_path = path;
    标签_日期标题显示->setText(Codec::To_Unicode(Diary_Store::Date_Title(date)));
    Diary_Store::Day_Page page = Diary_Store::Read_Day_File(path);
    m_protected_path = page.rewritable ? std::string() : path;
    Rtf::Read(page.text, *日记编辑区->document());
    m_weather_code = Diary_Store::Weather_Code_Of(page.text);
    Show_Weather_Mark();
}

void Diary_Window::On_Back_To_Today_Click()
{
    QDate today = m_open_time.date();
    组合框_最近年份显示->setEditText(QString::number(today.year()));
    for (int i = 0; i < 2; ++i) {
        Set_Date_Box(today);
        On_Date_Box_Changed();
    }
}

void Diary_Window::Set_Date_Box(const QDate &date)
{
    QSignalBlocker quiet(日期框); // dates set by the program raise no change event
    日期框->setDate(date);
}

QDate Diary_Window::Date_Box() const { return 日期框->date(); }

void Diary_Window::Show_Weather_Mark()
{
    const std::string &code = m_weather_code;
    On_Weather_Chosen(code.size() == 1 && code[0] >= '2' && code[0] <= '5' ? code[0] : '1');
}

void Diary_Window::On_Weather_Chosen(char code)
{
    菜单_天气选择->hide();
    QToolButton *chosen = 菜单_天气选择->Button(code);
    按钮_天气->setToolTip(chosen->toolTip());
    m_weather_code = std::string(1, code);
    按钮_天气->setIcon(chosen->icon());
}

void Diary_Window::On_Weather_Cancel_Click() { 菜单_天气选择->hide(); }

void Diary_Window::On_Weather_Button_Click() { 菜单_天气选择->setVisible(!菜单_天气选择->isVisible()); }
