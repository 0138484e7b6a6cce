/*
 * Builds the search window at fixed positions over its skin: a service picker, a keyword box with
 * a history pop-up, six browser command buttons, the Html_View and a status line.
 * On_Window_Created fills the service list and Engine_Table from the catalogue, points
 * Search_History at the program directory's file and loads it. On_Search_Click records the
 * keyword, reloads the history and navigates the view to the chosen service's address. Both
 * pop-ups are hidden children laid over the browser and shown or hidden by their drop-down
 * buttons.
 */
#include "webtools/Search_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Pictures.h"
#include "platform/html_view/Html_View.h"
#include "webtools/Search_History.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const QSize Window_Size(781, 500);

/** A browser button's picture: its sign drawn in the program's colour, lighter under the mouse. */
QPixmap Browser_Button_Picture(const QString &sign, QSize size, bool hover)
{
    // The sign is drawn centred at the pixmap's height less two pixels, on a transparent ground,
    // so only the sign shows over the skin; the hover picture's colour is lighter(150).
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hover ? Pictures::Accent().lighter(150) : Pictures::Accent());
    QFont font = painter.font();
    font.setPixelSize(size.height() - 2);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, sign);
    return pixmap;
}

/** The drop-down buttons show a down arrow. */
QPushButton *Drop_Down_Button(QWidget *parent, const char *name, int x, int y)
{
    // Every drop-down button is 18 by 17 pixels at the given corner.
    auto *button = Controls::Make<QPushButton>(parent, name, x, y, 18, 17);
    button->setText(QStringLiteral("▼"));
    button->setStyleSheet(QStringLiteral("font-size: 8px; padding: 0px;"));
    return button;
}

QLabel *Frame_Label(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    auto *label = Controls::Make<QLabel>(parent, name, x, y, width, height);
    label->setFrameShape(QFrame::Box);
    label->setStyleSheet(QStringLiteral("background: white; color: #4a6a90;"));
    return label;
}

std::string Welcome_Text()
{
    return G("::: 欢迎使用ZANTOdodudo!      友情提醒:按住 [Shift] 然后点击链接,网页将在IE中打开");
}

} // namespace

Search_Window::Search_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("ZANTO dodudo"));
    Set_Skin(Pictures::Window_Skin(Window_Size, windowTitle()));
    Place_Title_Buttons(QRect(685, 4, 21, 21), QRect(712, 4, 21, 21));
    Build_Controls();
    Connect_Handlers();
}

void Search_Window::Build_Controls()
{
    // A coloured strip behind the row of browser buttons, which are made later and so lie above
    // it.
    标签4 = Controls::Make<QLabel>(this, "标签4", 22, 98, 730, 14);
    标签4->setStyleSheet(QStringLiteral("background: #dde6f2;"));
    标签_背景1 = Frame_Label(this, "标签_背景1", 311, 74, 186, 19);
    标签_搜索引擎显示 = Controls::Make<QLabel>(this, "标签_搜索引擎显示", 312, 75, 165, 17);
    // Plain text, so a service name is never read as markup.
    标签_搜索引擎显示->setTextFormat(Qt::PlainText);
    按钮_下拉搜索引擎列表 = Drop_Down_Button(this, "按钮_下拉搜索引擎列表", 478, 75);
    标签_背景2 = Frame_Label(this, "标签_背景2", 579, 74, 105, 19);
    编辑框_搜索关键字 = Controls::Make<QLineEdit>(this, "编辑框_搜索关键字", 580, 75, 84, 17);
    编辑框_搜索关键字->setFont(QFont(QStringLiteral("宋体")));
    编辑框_搜索关键字->setFrame(false);
    按钮_关键字列表 = Drop_Down_Button(this, "按钮_关键字列表", 665, 75);
    按钮_开始搜索 = Controls::Make<QPushButton>(this, "按钮_开始搜索", 686, 74, 61, 19);
    按钮_开始搜索->setText(QStringLiteral("搜 索"));
    Build_Browser_Buttons();

    外形框1 = Controls::Make<QFrame>(this, "外形框1", 22, 112, 731, 346);
    外形框1->setFrameShape(QFrame::Box);
    // Offset by -2 and a few pixels larger than its frame, so the frame clips the view's own
    // edges.
    超文本浏览框1 = Controls::Make<Html_View>(外形框1, "超文本浏览框1", -2, -2, 735, 349);
    说明区域 = Controls::Make<QLabel>(this, "说明区域", 55, 465, 657, 16);
    说明区域->setTextFormat(Qt::PlainText); // the browser's texts come from pages: never markup
    说明区域->setAttribute(Qt::WA_TranslucentBackground);

    // The pop-up panels lie over the browser.
    列表框_搜索引擎列表 = Controls::Make<QListWidget>(this, "列表框_搜索引擎列表", 311, 94, 377, 330);
    // Made after the browser, so the pop-ups stack above it when shown.
    列表框_搜索引擎列表->hide();
    外形框_搜索记录背景 = Controls::Make<QFrame>(this, "外形框_搜索记录背景", 579, 94, 169, 360);
    外形框_搜索记录背景->setFrameShape(QFrame::Box);
    外形框_搜索记录背景->setAutoFillBackground(true);
    外形框_搜索记录背景->hide();
    // The history list and the clear button are children of the frame, so showing, hiding or
    // disabling the frame does the same to both.
    列表框_搜索记录 = Controls::Make<QListWidget>(外形框_搜索记录背景, "列表框_搜索记录", 2, 2, 165, 336);
    按钮_删除记录 = Controls::Make<QPushButton>(外形框_搜索记录背景, "按钮_删除记录", 2, 339, 162, 19);
    按钮_删除记录->setText(QStringLiteral("清空记录"));
}

void Search_Window::Build_Browser_Buttons()
{
    struct Button_Place
    {
        // A reference to the member pointer, so the loop assigns the window's members directly.
        Picture_Button *&button;
        const char *name;
        QString sign;
        QRect geometry;
    };
    const Button_Place places[] = {
        {图形按钮_后退, "图形按钮_后退", QStringLiteral("◀"), {33, 97, 14, 14}},
        {图形按钮_前进, "图形按钮_前进", QStringLiteral("▶"), {56, 97, 14, 14}},
        {图形按钮_刷新, "图形按钮_刷新", QStringLiteral("↻"), {79, 97, 15, 14}},
        {图形按钮_停止, "图形按钮_停止", QStringLiteral("■"), {104, 97, 15, 14}},
        {图形按钮_主页, "图形按钮_主页", QStringLiteral("⌂"), {128, 96, 15, 15}},
        {图形按钮_保存, "图形按钮_保存", QStringLiteral("⇩"), {156, 96, 15, 15}},
    };
    for (const Button_Place &place : places) {
        const QRect &g = place.geometry;
        place.button = Controls::Make<Picture_Button>(this, place.name, g.x(), g.y(), g.width(), g.height());
        place.button->Set_Pictures(Browser_Button_Picture(place.sign, g.size(), false),
                                   Browser_Button_Picture(place.sign, g.size(), true));
    }
}

void Search_Window::Connect_Handlers()
{
    connect(按钮_下拉搜索引擎列表, &QPushButton::clicked, this, &Search_Window::On_Engine_Dropdown_Click);
    connect(列表框_搜索引擎列表, &QListWidget::itemSelectionChanged, this, &Search_Window::On_Engine_List_Select);
    // A click on the service already chosen is a choice too: it closes the list.
    connect(列表框_搜索引擎列表, &QListWidget::itemClicked, this, &Search_Window::On_Engine_List_Select);
    connect(按钮_关键字列表, &QPushButton::clicked, this, &Search_Window::On_History_Button_Click);
    connect(列表框_搜索记录, &QListWidget::itemSelectionChanged, this, &Search_Window::On_History_List_Select);
    connect(按钮_删除记录, &QPushButton::clicked, this, &Search_Window::On_Clear_History_Click);
    connect(按钮_开始搜索, &QPushButton::clicked, this, &Search_Window::On_Search_Click);
    // The filter lets eventFilter see the keyword box's focus and mouse releases before the box
    // does.
    编辑框_搜索关键字->installEventFilter(this);
    const std::pair<Picture_Button *, int> commands[] = {
        {图形按钮_后退, Html_View::Back}, {图形按钮_前进, Html_View::Forward}, {图形按钮_刷新, Html_View::Refresh},
        {图形按钮_停止, Html_View::Stop}, {图形按钮_主页, Html_View::Home},    {图形按钮_保存, Html_View::Save},
    };
    for (const auto &[button, command] : commands)
        connect(button, &QAbstractButton::clicked, this,
                [this, command = command] { 超文本浏览框1->Run_Command(command); });
    connect(超文本浏览框1, &Html_View::Status_Changed, this, &Search_Window::On_Browser_Status_Change);
    connect(超文本浏览框1, &Html_View::Load_Finished, this, &Search_Window::On_Browser_Load_Finished);
}

void Search_Window::On_Window_Created()
{
    // Order matters: the list and Engine_Table are filled before On_Engine_List_Select reads both,
    // and the history path is set before Load_Search_History reads the file.
    Shape_From_Picture(this, Skin());
    Parse_Engine_List(列表框_搜索引擎列表, Engine_List_Text(), Engine_Table());
    On_Engine_List_Select();
    Set_Status_Line(Welcome_Text());
    Search_History::Set_File_Path(Program::Directory() + "/Search_History.xml");
    Load_Search_History(列表框_搜索记录);
    Program::Process_Events();
    Bring_To_Front();
}

// Runs the closing contract for the request handed over by Keep_Opening, so an in-process window
// closes as the search process would.
void Search_Window::On_Window_Destroy() { Shell_Link::Close_Standard(m_opening); }

void Search_Window::Parse_Engine_List(QListWidget *list, std::string_view text, std::vector<Search_Engine_Entry> &table)
{
    const std::optional<std::vector<Search_Engine_Entry>> entries = Parse_Engine_Lines(text);
    if (!entries)
        return;
    // Signals are blocked while filling, so setting the first service's row does not run
    // On_Engine_List_Select; On_Window_Created runs it once afterwards.
    const QSignalBlocker blocker(list);
    list->clear();
    table = *entries;
    for (const Search_Engine_Entry &entry : table) {
        list->addItem(Codec::To_Unicode(entry.name));
        // The first entry that is not a category becomes current; with the built-in catalogue row
        // 0 is a header, so row 1 is chosen.
        if (list->selectedItems().isEmpty() && !entry.Is_Category())
            list->setCurrentRow(list->count() - 1);
    }
}

void Search_Window::Load_Search_History(QListWidget *list)
{
    const QSignalBlocker blocker(list);
    list->clear();
    for (const std::string &keyword : Search_History::Keywords())
        list->addItem(Codec::To_Unicode(keyword));
}

void Search_Window::On_Engine_Dropdown_Click() { 列表框_搜索引擎列表->setVisible(!列表框_搜索引擎列表->isVisible()); }

void Search_Window::On_Engine_List_Select()
{
    int s = 列表框_搜索引擎列表->currentRow();
    if (s < 0 || 列表框_搜索引擎列表->selectedItems().isEmpty())
        return;
    const std::vector<Search_Engine_Entry> &table = Engine_Table();
    // A header row moves the selection one row down, with signals blocked so this handler does not
    // run again; a header in the last row stays selected. Only one step is taken.
    if (size_t(s) < table.size() && table[size_t(s)].Is_Category() && s + 1 < 列表框_搜索引擎列表->count()) {
        const QSignalBlocker blocker(列表框_搜索引擎列表);
        列表框_搜索引擎列表->setCurrentRow(++s);
    }
    标签_搜索引擎显示->setText(列表框_搜索引擎列表->item(s)->text());
    列表框_搜索引擎列表->hide();
}

// 2 marks focus just gained; the first left-button release after it selects all and sets 32, so
// later clicks place the cursor normally until focus comes back.
void Search_Window::On_Keyword_Edit_Focus() { m_keyword_click_state = 2; }

void Search_Window::On_Keyword_Edit_Mouse_Up()
{
    if (m_keyword_click_state == 32)
        return;
    编辑框_搜索关键字->selectAll();
    m_keyword_click_state = 32;
}

bool Search_Window::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == 编辑框_搜索关键字) {
        if (event->type() == QEvent::FocusIn)
            On_Keyword_Edit_Focus();
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            编辑框_搜索关键字->event(event); // the box ends its own click first, then selects all
            On_Keyword_Edit_Mouse_Up();
            // Returning true keeps the box from handling the same release a second time.
            return true;
        }
    }
    return Skinned_Window::eventFilter(watched, event);
}

void Search_Window::On_History_Button_Click()
{
    const bool show = !外形框_搜索记录背景->isVisible();
    外形框_搜索记录背景->setVisible(show);
    // Enabled only while shown, so the hidden panel takes no input.
    外形框_搜索记录背景->setEnabled(show);
    if (show) {
        外形框_搜索记录背景->raise();
        const QSignalBlocker blocker(列表框_搜索记录);
        列表框_搜索记录->clearSelection(); // so that picking the same keyword again is a choice
    }
}

void Search_Window::On_History_List_Select()
{
    const QList<QListWidgetItem *> selected = 列表框_搜索记录->selectedItems();
    if (selected.isEmpty())
        return;
    编辑框_搜索关键字->setText(selected.first()->text());
    // The panel is visible here, so toggling it hides it after the keyword is taken.
    On_History_Button_Click();
}

void Search_Window::On_Clear_History_Click()
{
    // Any answer but Yes leaves the history as it is.
    if (Dialogs::Message_Box(G("您真的要清空之前的搜索记录吗?"), Dialogs::Yes_No, G("清空记录?"), this) !=
        Dialogs::Result_Yes)
        return;
    Search_History::Clear();
    // Reloaded so the list shows the now empty history; "NCon" keeps the last keyword.
    Load_Search_History(列表框_搜索记录);
    外形框_搜索记录背景->hide();
}

void Search_Window::On_Search_Click()
{
    const std::string keyword = Controls::Caption(编辑框_搜索关键字);
    // Only an empty box is refused; a keyword of blanks is recorded and searched as it stands.
    if (keyword.empty()) {
        Set_Status_Line(G("! 请先输入要查找的关键字"));
        Dialogs::Beep();
        return;
    }
    外形框_搜索记录背景->hide();
    // The keyword is recorded before the service row is checked, so it is kept even when no search
    // follows.
    Search_History::Add(keyword);
    Load_Search_History(列表框_搜索记录);
    const int selected = 列表框_搜索引擎列表->currentRow();
    if (selected < 0 || size_t(selected) >= Engine_Table().size())
        return;
    超文本浏览框1->Navigate(Search_Address(Engine_Table()[size_t(selected)], keyword));
}

void Search_Window::On_Browser_Status_Change()
{
    const std::string status = 超文本浏览框1->Status_Text();
    // An empty status and the browser's done text leave the line unchanged, so the welcome text
    // set on load finished stays in view.
    if (!status.empty() && status != G("完毕"))
        Set_Status_Line(status);
}

void Search_Window::On_Browser_Load_Finished() { Set_Status_Line(Welcome_Text()); }

// Every status goes through this one label, which shows plain text only.
void Search_Window::Set_Status_Line(const std::string &text) { Controls::Set_Caption(说明区域, text); }
