// The diary window's controls (places as designed), the wiring of their handlers and the hints.
#include "diary/Diary_Window.h"

#include "common/Common.h"
#include "diary/Date_Tree.h"
#include "diary/Diary_Panels.h"
#include "diary/Diary_Pictures.h"
#include "diary/Format_Panel.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Picture_Button.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// Creates a control through Controls::Make from the rectangle's four values. The caption is
// applied only when T is a button or a QLabel, the types here that have setText, and the check is
// made at compile time. So a caption passed with Make<QComboBox> or Make<QDateEdit> is silently
// dropped.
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

// The Window palette role is painted only while autoFillBackground is on, so both steps are needed
// for the colour to show. The palette is copied, changed and set back, which leaves the control's
// other roles as they were.
void Fill(QWidget *control, const QColor &colour)
{
    control->setAutoFillBackground(true);
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, colour);
    control->setPalette(palette);
}

// Shared by the search button and the keyword edit, so hovering either shows the same status text.
constexpr const char *Search_Hint = "[日记搜索] - 搜索包含指定关键字的日记! 为空则显示所有编写的日记!";

} // namespace

// The three columns are built after the skin and title buttons. The close and minimise buttons are
// raised last because siblings created later stack above earlier ones and would otherwise cover
// them.
void Diary_Window::Build_Controls()
{
    setWindowTitle(QStringLiteral("doraz"));
    Set_Skin(Diary_Pictures::Skin());
    Place_Title_Buttons({688, 3, 21, 21}, {715, 3, 21, 21});
    // With tracking on, eventFilter receives MouseMove on the window even when no button is held;
    // it uses those moves for dragging and for the hints.
    setMouseTracking(true);
    Build_Date_Column();
    Build_Search_Column();
    Build_Page_Area();
    Close_Button()->raise();
    Minimise_Button()->raise();
}

void Diary_Window::Build_Date_Column()
{
    // These two filled labels sit behind the write/delete row (top 151) and the keyword row (top
    // 173). They are made first so the controls created after them paint on top.
    Fill(Make<QLabel>(this, "标签_背景", {26, 150, 205, 20}), QColor(155, 136, 0));
    Fill(Make<QLabel>(this, "标签_背景1", {26, 172, 205, 20}), QColor(155, 136, 0));
    组合框_最近年份显示 = Make<QComboBox>(this, "组合框_最近年份显示", {26, 107, 60, 17});
    // The combo is editable but NoInsert, so a typed year never becomes an item; typing is handled
    // through the line edit's textEdited connection instead.
    组合框_最近年份显示->setEditable(true);
    组合框_最近年份显示->setInsertPolicy(QComboBox::NoInsert);
    按钮_所有年份 = Make<QPushButton>(this, "按钮_所有年份", {88, 107, 52, 20}, "所有年份");
    按钮_写过日记年份 = Make<QPushButton>(this, "按钮_写过日记年份", {143, 107, 88, 20}, "写过日记的年份");
    日期框 = Make<QDateEdit>(this, "日期框", {26, 128, 112, 21});
    日期框->setCalendarPopup(true);
    日期框->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // On_Year_Combo_Text_Changed tests a typed year against this same range before moving the box.
    日期框->setDateRange(QDate(1000, 1, 1), QDate(9999, 12, 31));
    // With keyboard tracking off, dateChanged fires once typing is finished rather than on every
    // keystroke, so a half-typed year such as 202 does not load a day.
    日期框->setKeyboardTracking(false);
    日记按钮_回到今天 = Make<QPushButton>(this, "日记按钮_回到今天", {148, 129, 74, 20}, "回到今天");
    按钮_编写日记 = Make<QPushButton>(this, "按钮_编写日记", {27, 151, 105, 18}, "写日记");
    按钮_删除 = Make<QPushButton>(this, "按钮_删除", {133, 151, 97, 18}, "删除日记");
}

void Diary_Window::Build_Search_Column()
{
    QLabel *keyword_label = Make<QLabel>(this, "外型框_背景6", {27, 173, 203, 18}, " 关键字:");
    Fill(keyword_label, Qt::white);
    编辑框_搜索关键字 = Make<QLineEdit>(this, "编辑框_搜索关键字", {76, 174, 76, 16});
    编辑框_搜索关键字->setFrame(false);
    按钮_搜索日记 = Make<QPushButton>(this, "按钮_搜索日记", {156, 174, 73, 16}, "搜索日记");
    // Date_Tree is built directly rather than through Make, so its object name and geometry are
    // set by hand.
    树型框_日历显示 = new Date_Tree(this);
    树型框_日历显示->setObjectName(QStringLiteral("树型框_日历显示"));
    树型框_日历显示->setGeometry(26, 195, 205, 242);
    // The hide button and the result list cover the tree's area and start hidden. On_Search_Click
    // shows them and hides the tree, and On_Hide_Search_Results_Click swaps them back.
    按钮_隐藏搜索结果 = Make<QPushButton>(this, "按钮_隐藏搜索结果", {26, 192, 205, 18}, "关闭搜索结果显示区");
    按钮_隐藏搜索结果->hide();
    列表框_搜索结果显示 = Make<QListWidget>(this, "列表框_搜索结果显示", {26, 210, 205, 227});
    列表框_搜索结果显示->hide();
    外形框_背景2 = Make<QFrame>(this, "外形框_背景2", {26, 439, 205, 18});
    // These buttons are children of the frame, so their rectangles are relative to it: the two
    // buttons fill its 205 by 18 area with a 1 pixel margin.
    按钮_备份菜单 = Make<QPushButton>(外形框_背景2, "按钮_备份菜单", {1, 1, 100, 16}, "备份日记");
    按钮_还原 = Make<QPushButton>(外形框_背景2, "按钮_还原", {102, 1, 102, 16}, "还原日记");
    菜单_日记备份 = new Backup_Panel(this);
}

void Diary_Window::Build_Page_Area()
{
    标签_日期标题显示 = Make<QLabel>(this, "标签_日期标题显示", {389, 82, 355, 21});
    // Qt uses the first family in the list that is installed, so the title keeps its serif look on
    // systems without SimSun.
    QFont title_font(QStringList{QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")});
    title_font.setPixelSize(14);
    title_font.setBold(true);
    标签_日期标题显示->setFont(title_font);
    按钮_天气 = Make<QToolButton>(this, "按钮_天气", {283, 72, 72, 40});
    按钮_天气->setIconSize(QSize(68, 36));
    菜单_天气选择 = new Weather_Panel(this);
    日记编辑区 = Make<QTextEdit>(this, "日记编辑区", {303, 116, 450, 344});
    日记编辑区->document()->setDocumentMargin(5); // the page's text 5 pixels from its left edge
    // The panel keeps the editor and applies its formatting tools to that editor.
    外形框_背景1 = new Format_Panel(this, 日记编辑区);
    标签_说明显示 = Make<QLabel>(this, "标签_说明显示", {51, 462, 661, 24});
    标签_说明显示->setTextFormat(Qt::PlainText);
    // The two pop-up panels were created before the editor and the tree. Raising them lets them
    // show above every sibling when opened.
    菜单_天气选择->raise();
    菜单_日记备份->raise();
}

// Connect_Handlers dereferences every control member, so it must run after Build_Controls. It
// finishes by wiring the hints.
void Diary_Window::Connect_Handlers()
{
    connect(外形框_背景1, &Format_Panel::Save_Requested, this, &Diary_Window::On_Save_Diary_Click);
    connect(按钮_编写日记, &QPushButton::clicked, this, &Diary_Window::On_Write_Diary_Click);
    connect(日期框, &QDateEdit::dateChanged, this, &Diary_Window::On_Date_Box_Changed);
    connect(日记按钮_回到今天, &QPushButton::clicked, this, &Diary_Window::On_Back_To_Today_Click);
    connect(按钮_天气, &QToolButton::clicked, this, &Diary_Window::On_Weather_Button_Click);
    // Each weather button carries its own code because the lambda captures code by value: the
    // third button, for example, calls On_Weather_Chosen('3').
    for (char code = '1'; code <= '5'; ++code)
        connect(菜单_天气选择->Button(code), &QToolButton::clicked, this, [this, code] { On_Weather_Chosen(code); });
    connect(菜单_天气选择->Cancel_Button(), &QPushButton::clicked, this, &Diary_Window::On_Weather_Cancel_Click);

    connect(树型框_日历显示, &Date_Tree::Selection_Changed, this, &Diary_Window::On_Date_Tree_Selection_Changed);
    connect(树型框_日历显示, &Date_Tree::Item_Expanded, this, &Diary_Window::On_Date_Tree_Item_Expanded);
    connect(按钮_所有年份, &QPushButton::clicked, this, &Diary_Window::Fill_Year_Combo);
    connect(按钮_写过日记年份, &QPushButton::clicked, this, &Diary_Window::On_Diary_Years_Click);
    // activated fires only when the user picks a list item. textEdited fires only on typing, not
    // on setEditText, so On_Year_Combo_Selected calls the text handler itself.
    connect(组合框_最近年份显示, &QComboBox::activated, this, &Diary_Window::On_Year_Combo_Selected);
    connect(组合框_最近年份显示->lineEdit(), &QLineEdit::textEdited, this, &Diary_Window::On_Year_Combo_Text_Changed);

    connect(按钮_搜索日记, &QPushButton::clicked, this, &Diary_Window::On_Search_Click);
    connect(列表框_搜索结果显示, &QListWidget::itemSelectionChanged, this, &Diary_Window::On_Search_Result_Selected);
    connect(按钮_隐藏搜索结果, &QPushButton::clicked, this, &Diary_Window::On_Hide_Search_Results_Click);
    connect(按钮_删除, &QPushButton::clicked, this, &Diary_Window::On_Delete_Click);

    connect(按钮_备份菜单, &QPushButton::clicked, this, &Diary_Window::On_Backup_Menu_Click);
    // Modes 1 to 4 map one-to-one to the panel's buttons and are forwarded through On_Backup_Click
    // to Diary_Backup::Backup_Diaries.
    for (int mode = 1; mode <= 4; ++mode)
        connect(菜单_日记备份->Button(mode), &QPushButton::clicked, this, [this, mode] { On_Backup_Click(mode); });
    connect(菜单_日记备份->Cancel_Button(), &QPushButton::clicked, this, &Diary_Window::Hide_Backup_Panel);
    connect(按钮_还原, &QPushButton::clicked, this, &Diary_Window::On_Restore_Click);
    Connect_Hints();
}

void Diary_Window::Connect_Hints()
{
    // The findChild names must match the object names in Format_Panel's Tools table and its size
    // combo; a name that matches nothing yields a null control.
    const std::pair<QWidget *, const char *> hints[] = {
        {按钮_搜索日记, Search_Hint},
        {编辑框_搜索关键字, Search_Hint},
        {列表框_搜索结果显示, "显示的是包含您要搜索关键字的日记!选择即可查看!"},
        {按钮_写过日记年份, "显示所有含有用户编写过日记的年份!"},
        {按钮_所有年份, "显示前60年和后60年的年份并指向今年!"},
        {组合框_最近年份显示, "直接跳到指定的年份,以便快速的查看和管理日记!"},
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
        {外形框_背景1->findChild<QWidget *>(QStringLiteral("组合框_字号大小")), "[设置字号] - 设置您选择区域的字体大小!"},
        {按钮_天气, "查看和选择指定日期的天气情况!"},
        {按钮_备份菜单, "[备份日记] - 备份您的日记!"},
        {按钮_还原, "[备份日记] - 还原备份的日记!"},
    };
    for (auto [control, hint] : hints) {
        m_hints[control] = hint;
        control->setMouseTracking(true);
        control->installEventFilter(this);
        // A scroll area receives its mouse events on its viewport, not on the widget itself, so
        // the viewport of the editor or result list gets the same hint and filter.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(control)) {
            m_hints[area->viewport()] = hint;
            area->viewport()->setMouseTracking(true);
            area->viewport()->installEventFilter(this);
        }
    }
    // The tools panel is filtered even though it has no hint, so entering it can switch window
    // dragging off. The window itself is filtered so it can switch dragging back on.
    外形框_背景1->installEventFilter(this);
    installEventFilter(this);
}

// On a move or enter, the filter sets window dragging from which object was hit and shows that
// object's hint in 标签_说明显示. It always hands the event to Skinned_Window, so nothing is consumed
// here.
bool Diary_Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        if (watched == this)
            Set_Drag_Anywhere(true); // the background drags the window ...
        else if (watched == 外形框_背景1)
            Set_Drag_Anywhere(false); // ... the tools panel never does
        auto hint = m_hints.find(watched);
        if (hint != m_hints.end())
            Controls::Set_Status_Text(G(hint->second), 标签_说明显示);
    }
    return Skinned_Window::eventFilter(watched, event);
}
