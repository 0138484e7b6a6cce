#include "diary/Diary_Window.h"

#include "common/Common.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "diary/Backup_Bar.h"
#include "diary/Backup_Panel.h"
#include "diary/Date_Tree.h"
#include "diary/Day_Read_Job.h"
#include "diary/Diary_Backup.h"
#include "diary/Diary_Folders.h"
#include "diary/Diary_Pictures.h"
#include "diary/Diary_Store.h"
#include "diary/Format_Panel.h"
#include "diary/Search_Column.h"
#include "diary/Weather_Panel.h"
#include "diary/Year_Bar.h"
#include "platform/cn_calendar/Cn_Calendar.h"
#include "platform/core/Clock.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/core/Text.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/rtf/Rtf.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace {

template <class T>
T *Make(QWidget *parent, const char *name, QRect place, const char *caption = nullptr)
{
    T *control = Controls::Make<T>(parent, name, place.x(), place.y(), place.width(), place.height());
    if constexpr (std::is_base_of_v<QAbstractButton, T> || std::is_same_v<T, QLabel>) {
        if (caption)
            control->setText(QString::fromUtf8(caption));
    }
    return control;
}

void Fill(QWidget *control, const QColor &colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
}

constexpr const char *Search_Hint = "[日记搜索] - 搜索包含指定关键字的日记! 为空则显示所有编写的日记!";

} // namespace

Diary_Window::Diary_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    Build_Controls();
    Connect_Handlers();
}

void Diary_Window::On_Window_Created()
{
    Tell_Kept_Aside(Diary_Backup::Remove_Leftovers()); // also puts back a diary a killed restore left aside
    日记编辑区->setFocus();
    m_open_time = Clock::Now();
    m_year_bar->Set_Open_Year(m_open_time.date().year());
    m_weather_code.assign(1, '1');
    On_Back_To_Today_Click();
    m_year_bar->Fill_Year_Combo();
    On_Back_To_Today_Click();
    On_Write_Diary_Click(); // a day without a page gets one; a page that is there stays as it is
    On_Back_To_Today_Click();
    Program::Process_Events();
    Bring_To_Front();
}

void Diary_Window::On_Window_Destroy()
{
    m_open_path.clear(); // nothing is saved: an unsaved page is lost
    Shell_Link::Close_Standard(m_opening);
}

void Diary_Window::Tell_Kept_Aside(const std::vector<std::string> &folders)
{
    for (const std::string &folder : folders)
        Dialogs::Message_Box(G("上次还原日记时程序被中断,原有的日记无法放回原处,已保留在文件夹 ") + folder + G(" 中。"),
                             Dialogs::Warning, G("还原日记"), this);
}

void Diary_Window::On_Save_Diary_Click()
{
    std::string why;
    if (!Save_Diary(&why))
        Dialogs::Message_Box(why, Dialogs::Warning, G("保存日记"), this);
}

// Writes the page and its weather mark to the shown day's file; false when it was not written,
// why then says so: the file holds what the page could not show, the page would be larger than
// a day is read, or the system refused the write. A page that was not written stays changed; an
// unchanged page is not written over its file. A file that another program changed since it was
// read is written over only when the user says so.
bool Diary_Window::Save_Diary(std::string *why)
{
    const std::string path = m_open_path;
    if (path.empty())
        return true; // only while a large page is being read, which cannot be typed on yet
    if (!m_protection.empty()) {
        *why = m_protection + G(",为免丢失其中的内容,没有保存。");
        return false;
    }
    bool written_before = Files::Exists(path);
    if (written_before && !日记编辑区->document()->isModified() && m_weather_code == m_saved_weather_code)
        return true;
    std::string rtf = Rtf::Write(*日记编辑区->document());
    if (static_cast<long long>(rtf.size() + m_weather_code.size()) > Diary_Store::Max_Day_File_Bytes) {
        *why = G("这一天的日记超过了 8 MB,保存后将无法再打开,所以没有保存,原来的日记文件保持不变。");
        return false;
    }
    std::string error;
    if (!Diary_Store::Create_Folders_Of(path, &error)) {
        *why = G("日记没有保存。原因:") + error;
        return false;
    }
    // Another copy of the program saves this day before this one or after it. A day without a file
    // is not locked, as the lock would make an empty file that a kill could leave behind.
    std::optional<Files::File_Lock> lock;
    if (written_before)
        lock.emplace(path);
    if (!m_open_version.Matches_File(path, std::size_t(Diary_Store::Max_Day_File_Bytes)) &&
        !Keep_Over_Outside_Change(path))
        return true;
    if (!Diary_Store::Write_Day_File(path, rtf, m_weather_code, &error)) {
        *why = G("日记没有保存。原因:") + error;
        return false;
    }
    m_open_version = File_Version::Of_Bytes(rtf + m_weather_code);
    Mark_Page_Unchanged();
    // A day written anew (its file went with a restore or a delete) has its node again.
    if (!written_before && 树型框_日历显示->Year_Marker() == m_shown_date.year()) {
        树型框_日历显示->Add_Day(m_shown_date.month(), m_shown_date.day());
        Select_Date_Node(m_shown_date);
    }
    return true;
}

// The day file changed on disk since it was read (another copy of the program saved it): asks
// which to keep. True to write the page over it; false when the file's page is shown instead.
bool Diary_Window::Keep_Over_Outside_Change(const std::string &path)
{
    if (Dialogs::Message_Box(
            G("这一天的日记在打开之后被另一个程序修改过。\n选择\"是\"保存您编写的日记,替换文件中的日记;"
              "选择\"否\"放弃您的修改,显示文件中现在的日记。"),
            Dialogs::Yes_No, G("保存日记"), this) == Dialogs::Result_Yes)
        return true;
    if (Files::Exists(path))
        Show_Page(path, Read_Day(path));
    else
        Mark_Page_Unchanged();
    return false;
}

void Diary_Window::Mark_Page_Unchanged()
{
    日记编辑区->document()->setModified(false);
    m_saved_weather_code = m_weather_code;
}

void Diary_Window::On_Write_Diary_Click()
{
    QDate date = Date_Box();
    Diary_Store::Create_Day_Folders(date);
    std::string path = Diary_Store::Day_File_Path(date);
    if (!Files::Exists(path)) {
        if (Ask_To_Save_Shown_Day() == Leaving::Not_Saved) // the new page takes the editor's place
            return;
        auto page = std::make_unique<QTextDocument>();
        Rtf::Read(Diary_Store::Template(), *page);
        Put_Page(std::move(page));
        Mark_Page_Unchanged(); // the blank page holds nothing to ask about, written or not
        m_open_path = path;
        m_open_version = File_Version::Of_Bytes({}); // the day had no file
        Show_Title(date);
        std::string why;
        if (Save_Diary(&why))
            树型框_日历显示->Add_Day(date.month(), date.day());
        else
            Dialogs::Message_Box(why, Dialogs::Warning, G("写日记"), this);
    }
    On_Date_Box_Changed();
}

void Diary_Window::On_Date_Box_Changed() { Show_Date_Box_Day(); }

// The refresh; false when the changed page could not be saved and stays with its day.
bool Diary_Window::Show_Date_Box_Day()
{
    Leaving left = Ask_To_Save_Shown_Day();
    if (left == Leaving::Not_Saved) { // the page stays, and so does the day
        if (m_shown_date.isValid())
            Set_Date_Box(m_shown_date);
        Show_Shown_Day();
        return false;
    }
    QDate date = Date_Box();
    std::string path = Diary_Store::Day_File_Path(date);
    if (Files::Exists(path))
        Load_Day(date, path);
    else if (left == Leaving::Discarded && Files::Exists(m_open_path))
        Load_Day(m_shown_date, m_open_path); // the page stays with its day, as its file holds it
    Show_Shown_Day();
    外形框_背景2->Hide_Backup_Panel();
    菜单_天气选择->hide();
    return true;
}

// Asks once for each change of the page or its mark since it was read or saved; a page the user
// changed back to what the file holds is no change. A changed page whose file has gone (deleted,
// or taken by a restore) is asked about too: saving writes it anew.
Diary_Window::Leaving Diary_Window::Ask_To_Save_Shown_Day()
{
    const std::string &path = m_open_path;
    if (path.empty() || !m_protection.empty())
        return Leaving::Unchanged;
    if (!日记编辑区->document()->isModified() && m_weather_code == m_saved_weather_code)
        return Leaving::Unchanged;
    std::string stored;
    if (Diary_Store::Read_Page_Text(path, stored) && stored == Rtf::Write(*日记编辑区->document()) + m_weather_code) {
        Mark_Page_Unchanged();
        return Leaving::Unchanged;
    }
    if (Dialogs::Message_Box(G("您编写的日记还没有保存,现在保存吗?"), Dialogs::Yes_No, G("是否保存"), this) !=
        Dialogs::Result_Yes) {
        Mark_Page_Unchanged();
        return Leaving::Discarded;
    }
    std::string why;
    if (Save_Diary(&why))
        return Leaving::Saved;
    Dialogs::Message_Box(why, Dialogs::Warning, G("保存日记"), this);
    return Leaving::Not_Saved;
}

// Shows the day's page; a large one is read in the background, the editor showing nothing and
// bound to no file until it comes.
void Diary_Window::Load_Day(const QDate &date, const std::string &path)
{
    Show_Title(date);
    std::optional<long long> size = Files::Size(path);
    if (!size || *size <= Day_Read_Job::Background_Bytes || *size > Diary_Store::Max_Day_File_Bytes) {
        Show_Page(path, Read_Day(path));
        return;
    }
    m_open_path.clear();
    Put_Page(std::make_unique<QTextDocument>());
    日记编辑区->setReadOnly(true);
    m_read_job = new Day_Read_Job(path, this);
    connect(m_read_job, &Day_Read_Job::Read, this,
            [this, path](const std::shared_ptr<Day_Read> &page) { Show_Page(path, std::move(*page)); });
    connect(m_read_job, &Day_Read_Job::Ended, m_read_job, &QObject::deleteLater);
}

void Diary_Window::Show_Page(const std::string &path, Day_Read page)
{
    m_open_path = path;
    m_open_version = page.version;
    Put_Page(std::move(page.document));
    m_protection = std::move(page.protection);
    m_weather_code = page.weather_code;
    Show_Weather_Mark();
    Mark_Page_Unchanged();
    Show_Protection();
}

// A page whose file holds what the editor cannot write back can be read, not changed: the notice
// above it says why.
void Diary_Window::Show_Protection()
{
    bool locked = !m_protection.empty();
    日记编辑区->setReadOnly(locked);
    按钮_天气->setEnabled(!locked);
    外形框_背景1->setEnabled(!locked);
    标签_只读说明->setText(locked ? Codec::To_Unicode(m_protection + G(",为免丢失其中的内容,这一页只能查看,不能修改。"))
                                  : QString());
    标签_只读说明->setVisible(locked);
    日记编辑区->setGeometry(locked ? QRect(303, 146, 450, 314) : QRect(303, 116, 450, 344));
}

// Gives the editor a new page, which it lays out as it shows it; the page it showed goes, and so
// does one still being read.
void Diary_Window::Put_Page(std::unique_ptr<QTextDocument> page)
{
    if (m_read_job) {
        m_read_job->Cancel(); // it goes when its worker ends
        m_read_job = nullptr;
    }
    m_protection.clear();
    Show_Protection();
    page->setDocumentMargin(5); // the page's text 5 pixels from its left edge
    page->setParent(日记编辑区);
    QTextDocument *shown = 日记编辑区->document();
    bool ours = shown->parent() == 日记编辑区; // the editor deletes its first page itself
    日记编辑区->setDocument(page.release());
    if (ours)
        delete shown;
}

void Diary_Window::Show_Title(const QDate &date)
{
    m_shown_date = date;
    标签_日期标题显示->setText(Codec::To_Unicode(Diary_Store::Date_Title(date)));
}

// The tree, its highlight, the expanded month and the year row name the page shown (before one is
// shown, the date box's day).
void Diary_Window::Show_Shown_Day()
{
    QDate day = m_shown_date.isValid() ? m_shown_date : Date_Box();
    Fill_Date_Tree_For_Year(Diary_Store::Format_Date_Key(day, false));
    Select_Date_Node(day);
    m_year_bar->Show_Year(day.year());
}

void Diary_Window::On_Back_To_Today_Click()
{
    QDate today = m_open_time.date();
    m_year_bar->Show_Year(today.year());
    for (int i = 0; i < 2; ++i) {
        Set_Date_Box(today);
        if (!Show_Date_Box_Day()) // the page stays: asked once
            return;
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

void Diary_Window::Build_Controls()
{
    setWindowTitle(QStringLiteral("doraz"));
    Set_Skin(Diary_Pictures::Skin());
    Place_Title_Buttons({688, 3, 21, 21}, {715, 3, 21, 21});
    Build_Date_Column();
    Build_Search_Column();
    Build_Page_Area();
    Close_Button()->raise();
    Minimise_Button()->raise();
}

void Diary_Window::Build_Date_Column()
{
    Fill(Make<QLabel>(this, "标签_背景", {26, 150, 205, 20}), QColor(155, 136, 0));
    Fill(Make<QLabel>(this, "标签_背景1", {26, 172, 205, 20}), QColor(155, 136, 0));
    m_year_bar = new Year_Bar(this);
    日期框 = Make<QDateEdit>(this, "日期框", {26, 128, 112, 21});
    日期框->setCalendarPopup(true);
    日期框->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    日期框->setDateRange(QDate(1000, 1, 1), QDate(9999, 12, 31));
    日期框->setKeyboardTracking(false);
    日记按钮_回到今天 = Make<QPushButton>(this, "日记按钮_回到今天", {148, 129, 74, 20}, "回到今天");
    按钮_编写日记 = Make<QPushButton>(this, "按钮_编写日记", {27, 151, 105, 18}, "写日记");
    按钮_删除 = Make<QPushButton>(this, "按钮_删除", {133, 151, 97, 18}, "删除日记");
}

void Diary_Window::Build_Search_Column()
{
    m_search_column = new Search_Column(this); // under the tree, whose place its results take
    树型框_日历显示 = new Date_Tree(this);
    树型框_日历显示->setObjectName(QStringLiteral("树型框_日历显示"));
    树型框_日历显示->setGeometry(26, 195, 205, 242);
    外形框_背景2 = new Backup_Bar(
        this, [this] { return Date_Box(); }, [this] { return Ask_To_Save_Shown_Day() != Leaving::Not_Saved; });
}

void Diary_Window::Build_Page_Area()
{
    标签_日期标题显示 = Make<QLabel>(this, "标签_日期标题显示", {389, 82, 355, 21});
    QFont title_font(
        QStringList {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    title_font.setPixelSize(14);
    title_font.setBold(true);
    标签_日期标题显示->setFont(title_font);
    按钮_天气 = Make<QToolButton>(this, "按钮_天气", {283, 72, 72, 40});
    按钮_天气->setIconSize(QSize(68, 36));
    菜单_天气选择 = new Weather_Panel(this);
    日记编辑区 = Make<QTextEdit>(this, "日记编辑区", {303, 116, 450, 344});
    日记编辑区->document()->setDocumentMargin(5); // the page's text 5 pixels from its left edge
    外形框_背景1 = new Format_Panel(this, 日记编辑区);
    标签_说明显示 = Make<QLabel>(this, "标签_说明显示", {51, 462, 661, 24});
    标签_说明显示->setTextFormat(Qt::PlainText);
    标签_只读说明 = Make<QLabel>(this, "标签_只读说明", {303, 116, 450, 28});
    标签_只读说明->setTextFormat(Qt::PlainText);
    标签_只读说明->setWordWrap(true);
    Fill(标签_只读说明, QColor(255, 244, 196));
    标签_只读说明->hide();
    菜单_天气选择->raise();
    外形框_背景2->Panel()->raise();
}

void Diary_Window::Connect_Handlers()
{
    connect(外形框_背景1, &Format_Panel::Save_Requested, this, &Diary_Window::On_Save_Diary_Click);
    connect(按钮_编写日记, &QPushButton::clicked, this, &Diary_Window::On_Write_Diary_Click);
    connect(日期框, &QDateEdit::dateChanged, this, &Diary_Window::On_Date_Box_Changed);
    connect(日记按钮_回到今天, &QPushButton::clicked, this, &Diary_Window::On_Back_To_Today_Click);
    connect(按钮_天气, &QToolButton::clicked, this, &Diary_Window::On_Weather_Button_Click);
    for (char code = '1'; code <= '5'; ++code)
        connect(菜单_天气选择->Button(code), &QToolButton::clicked, this, [this, code] { On_Weather_Chosen(code); });
    connect(菜单_天气选择->Cancel_Button(), &QPushButton::clicked, this, &Diary_Window::On_Weather_Cancel_Click);

    connect(树型框_日历显示, &Date_Tree::Selection_Changed, this, &Diary_Window::On_Date_Tree_Selection_Changed);
    connect(树型框_日历显示, &Date_Tree::Item_Expanded, this, &Diary_Window::On_Date_Tree_Item_Expanded);
    connect(m_year_bar, &Year_Bar::Year_Entered, this, &Diary_Window::On_Year_Entered);

    connect(m_search_column, &Search_Column::Results_Shown, this,
            [this](bool shown) { 树型框_日历显示->setVisible(!shown); });
    connect(m_search_column, &Search_Column::Day_Chosen, this, &Diary_Window::On_Search_Result_Selected);
    connect(按钮_删除, &QPushButton::clicked, this, &Diary_Window::On_Delete_Click);
    connect(外形框_背景2, &Backup_Bar::Restored, this, &Diary_Window::On_Diary_Restored);
    Connect_Hints();
}

void Diary_Window::Connect_Hints()
{
    const std::pair<QWidget *, const char *> hints[] = {
        {m_search_column->Search_Button(), Search_Hint},
        {m_search_column->Keyword_Edit(), Search_Hint},
        {m_search_column->Result_List(), "显示的是包含您要搜索关键字的日记!选择即可查看!"},
        {m_year_bar->Diary_Years_Button(), "显示所有含有用户编写过日记的年份!"},
        {m_year_bar->All_Years_Button(), "显示前60年和后60年的年份并指向今年!"},
        {m_year_bar->Year_Combo(), "直接跳到指定的年份,以便快速的查看和管理日记!"},
        {日期框, "[用户选择的日期] - 指向一个日期,日记编辑区将显示此日的日记,此用户可以在指向的日期编写/删除日记!"},
        {日记按钮_回到今天, "您选择的日期将回到今天!"},
        {按钮_编写日记, "[写日记] - 在用户选择的日期编写日记!"},
        {按钮_删除, "[删除日记] - 删除日记选择区您所选择的日期或者月份的日记!"},
        {树型框_日历显示, "[日记选择区] - 您可以在指定的月份通过[写日记]按钮来创建日记!"},
        {日记编辑区, "[日记编辑区] - 您编写日记的地方! 写完记得保存呕!"},
        {外形框_背景1->Save_Button(), "[保存日记] - 保存您的日记!!"},
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("按钮_撤消")), "撤消到上一次操作的内容"},
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("按钮_剪切")), "剪辑用户选择的文本!"},
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("按钮_复制")), "复制用户选择的文本!"},
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("按钮_粘贴")), "粘贴剪辑板中的文本到用户选择的位置!"},
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("组合框_字号大小")),
         "[设置字号] - 设置您选择区域的字体大小!"},
        {按钮_天气, "查看和选择指定日期的天气情况!"},
        {外形框_背景2->findChild<QWidget *>(QStringLiteral("按钮_备份菜单")), "[备份日记] - 备份您的日记!"},
        {外形框_背景2->findChild<QWidget *>(QStringLiteral("按钮_还原")), "[备份日记] - 还原备份的日记!"},
    };
    for (auto [control, hint] : hints) {
        auto show_hint = [this, text = G(hint)] { Controls::Set_Status_Text(text, 标签_说明显示); };
        Controls::On_Hover(control, show_hint);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
            Controls::On_Hover(area->viewport(), show_hint);
    }
    Controls::On_Hover(this, [this] { Set_Drag_Anywhere(true); });          // the background drags the window ...
    Controls::On_Hover(外形框_背景1, [this] { Set_Drag_Anywhere(false); }); // ... the tools panel never does
}

void Diary_Window::Fill_Date_Tree_For_Year(std::string_view key)
{
    std::string year_text = Text::Left(key, 4);
    int year = Text::To_Int(year_text);
    if (树型框_日历显示->Year_Marker() == year)
        return;
    std::array<std::vector<int>, 12> days;
    for (int month = 1; month <= 12; ++month)
        days[std::size_t(month - 1)] = Diary_Folders::Day_Numbers(year_text, month);
    树型框_日历显示->Fill(year, days);
}

void Diary_Window::Select_Date_Node(const QDate &date)
{
    QTreeWidgetItem *selected = 树型框_日历显示->Select_Date(date);
    if (Date_Tree::Is_Month(selected))
        树型框_日历显示->setFocus();
    else
        日记编辑区->setFocus();
}

void Diary_Window::On_Date_Tree_Selection_Changed(int cause)
{
    QTreeWidgetItem *item = 树型框_日历显示->currentItem();
    if (!item)
        return;
    int year = 树型框_日历显示->Year_Marker(); // the date box may name a day of another year
    if (Date_Tree::Is_Month(item)) {
        QTreeWidgetItem *next = 树型框_日历显示->Next_Item(item);
        if (next && !Date_Tree::Is_Month(next))
            Set_Date_Box(QDate(year, Date_Tree::Number_Of(item), Date_Tree::Number_Of(next)));
    } else {
        Set_Date_Box(QDate(year, Date_Tree::Number_Of(item->parent()), Date_Tree::Number_Of(item)));
    }
    if (cause == Date_Tree::By_Program || cause == Date_Tree::By_Mouse)
        On_Date_Box_Changed();
}

void Diary_Window::On_Date_Tree_Item_Expanded(QTreeWidgetItem *item)
{
    QTreeWidgetItem *first_day = 树型框_日历显示->Next_Item(item);
    if (!first_day)
        return;
    {
        QSignalBlocker quiet(树型框_日历显示);
        树型框_日历显示->setCurrentItem(first_day);
    }
    On_Date_Tree_Selection_Changed(Date_Tree::By_Program);
}

void Diary_Window::On_Year_Entered(int year, bool chosen)
{
    QDate first_day(year, 1, 1);
    if (first_day < 日期框->minimumDate() || first_day > 日期框->maximumDate())
        return;
    Set_Date_Box(first_day);
    if (!chosen)
        return;
    // A year chosen whose 1 January has no page shows its first page, where it has one.
    QDate first_page = Diary_Folders::First_Day(year);
    if (!Files::Exists(Diary_Store::Day_File_Path(first_day)) && first_page.isValid())
        Set_Date_Box(first_page);
    On_Date_Box_Changed();
}

void Diary_Window::On_Search_Result_Selected(const QDate &date)
{
    Set_Date_Box(date);
    Program::Process_Events();
    if (!Show_Date_Box_Day()) // the page stays: asked once
        return;
    if (Date_Box() != date) {
        Set_Date_Box(date);
        On_Date_Box_Changed();
    }
}

void Diary_Window::On_Delete_Click()
{
    QTreeWidgetItem *item = 树型框_日历显示->currentItem();
    if (!item)
        return;
    QDate date = 树型框_日历显示->Item_Date(item);
    if (!date.isValid())
        return;
    bool month = Date_Tree::Is_Month(item);
    std::string key = Diary_Store::Format_Date_Key(date, true);
    std::string month_folder = Diary_Store::Diary_Folder() + "/" + key.substr(0, key.size() - 2);
    std::string description = CnCalendar::Format(date, G(month ? "%y年%m月" : "%y年%m月%d日"));
    if (Dialogs::Message_Box(G("您真的要删除 ") + description + G(" 的日记吗?"), Dialogs::Yes_No, G("删除日记"),
                             this) != Dialogs::Result_Yes)
        return;
    if (month) {
        Diary_Backup::Remove_Folder_Tree(month_folder);
        delete item;
        树型框_日历显示->Set_Year_Marker(1);
        On_Date_Box_Changed();
    } else {
        std::string path = Diary_Store::Day_File_Path(date);
        if (树型框_日历显示->Is_Only_Day_Of_Month(item)) {
            Diary_Backup::Remove_Folder_Tree(month_folder);
        } else {
            Files::Set_Read_Only(path, false);
            Files::Delete_File(path);
        }
        delete item;
        树型框_日历显示->Select_Day_Node(m_shown_date); // the page shown, when it still has a node
    }
    if (!Files::Exists(m_open_path)) // deleted here: a save writes the page anew
        m_open_version = File_Version::Of_Bytes({});
    if (树型框_日历显示->Item_Count() == 12)
        Diary_Backup::Remove_Folder_Tree(Diary_Store::Diary_Folder() + "/" + CnCalendar::Format(date, "%y"));
}

// The restored diary is read again: the tree, the date box's day, and the day shown where the date
// box has moved from it (its page as the restore left it, never the one it had before).
void Diary_Window::On_Diary_Restored()
{
    树型框_日历显示->Set_Year_Marker(0);
    if (!Files::Exists(m_open_path)) // taken by the restore asked for here: a save writes the page anew
        m_open_version = File_Version::Of_Bytes({});
    std::string shown_path = m_shown_date.isValid() ? Diary_Store::Day_File_Path(m_shown_date) : std::string();
    if (m_shown_date != Date_Box() && Files::Exists(shown_path))
        Load_Day(m_shown_date, shown_path);
    On_Date_Box_Changed();
}
