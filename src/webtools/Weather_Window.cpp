/*
 * Shows the weather forecast. A refresh starts a Weather_Fetch_Job, waits for its page in a nested
 * event loop, and lists the parsed cities in the tree; a selection in the tree fills the two day
 * panels from the matching record. m_fetch_idle is 0 only while a fetch waits. End_Fetch sets it
 * back to 1 to end the wait without a page, which the close button and window destruction use. The
 * nested loops and the message box run events, so the window can be deleted during them, and each
 * caller checks a QPointer to itself before touching members.
 */
#include "webtools/Weather_Window.h"

#include "common/Common.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pictures.h"
#include "webtools/Weather_Fetch_Job.h"
#include "webtools/Weather_Pictures.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QSize Window_Size(689, 445);
const QSize Shape_Size(690, 446);
const int Pointing_Hand = 4;

/** A city's tree picture: a weather (none for index -1), the pointing hand while it is selected. */
QIcon City_Icon(int picture)
{
    const std::vector<QPixmap> &pictures = Weather_Pictures::Icon_List();
    QIcon icon;
    if (picture >= 0 && picture < int(pictures.size())) {
        icon.addPixmap(pictures[size_t(picture)], QIcon::Normal);
    } else {
        // A blank picture of the same size stands in for index -1 or any index outside the list.
        QPixmap none(pictures.front().size());
        none.fill(Qt::transparent);
        icon.addPixmap(none, QIcon::Normal);
    }
    // The pointing hand replaces the weather picture while the row is selected, since the view
    // draws a selected item's icon in Selected mode.
    icon.addPixmap(pictures[Pointing_Hand], QIcon::Selected);
    return icon;
}

QLabel *Transparent_Label(QWidget *parent, const char *name, int x, int y, int width, int height)
{
    auto *label = Controls::Make<QLabel>(parent, name, x, y, width, height);
    label->setTextFormat(Qt::PlainText); // texts from the page: never markup
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

} // namespace

Weather_Window::Weather_Window(QWidget *parent)
    : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("星语天气预报小精灵 - 老婆(星语)永远爱你!!"));
    Set_Skin(Pictures::Window_Skin(Window_Size, windowTitle()));
    Place_Title_Buttons(QRect(590, 3, 21, 21), QRect(617, 3, 21, 21));
    Build_Controls();
    // Slot 0 holds the blank icon for picture -1 and slot k + 1 holds the icon of picture k.
    // Fill_Tree looks icons up by picture2 + 1.
    for (int picture = -1; picture < int(m_city_icons.size()) - 1; ++picture)
        m_city_icons[size_t(picture + 1)] = City_Icon(picture);
    connect(按钮_刷新显示, &QPushButton::clicked, this, &Weather_Window::On_Refresh_Button_Click);
    connect(按钮_搜索, &QPushButton::clicked, this, &Weather_Window::On_Search_Button_Click);
    connect(编辑框_搜索, &QLineEdit::textChanged, this, &Weather_Window::On_Search_Edit_Changed);
    connect(树型框_表显示, &QTreeWidget::itemSelectionChanged, this, &Weather_Window::On_City_Tree_Selection_Changed);
}

void Weather_Window::Build_Controls()
{
    编辑框_搜索 = Controls::Make<QLineEdit>(this, "编辑框_搜索", 370, 75, 173, 14);
    编辑框_搜索->setFrame(false);
    按钮_搜索 = Controls::Make<QPushButton>(this, "按钮_搜索", 549, 72, 53, 18);
    按钮_搜索->setText(QStringLiteral("搜索"));
    树型框_表显示 = Controls::Make<QTreeWidget>(this, "树型框_表显示", 30, 138, 175, 229);
    树型框_表显示->setHeaderHidden(true);
    树型框_表显示->setRootIsDecorated(false);
    树型框_表显示->setIconSize(QSize(23, 23));
    图片框_更新等待 =
        Controls::Make<Busy_Spinner>(this, "图片框_更新等待", 30, 137, 175, 230, Busy_Spinner::Waiting_Panel());
    标签_更新数据1 = Controls::Make<QLabel>(图片框_更新等待, "标签_更新数据1", 21, 166, 120, 14);
    标签_更新数据1->setText(QStringLiteral("正在更新网络数据"));
    标签_更新数据2 = Controls::Make<QLabel>(图片框_更新等待, "标签_更新数据2", 42, 183, 79, 14);
    标签_更新数据2->setText(QStringLiteral("  请稍后..."));
    图片框_更新等待->hide();
    按钮_刷新显示 = Controls::Make<QPushButton>(this, "按钮_刷新显示", 30, 368, 175, 19);
    按钮_刷新显示->setText(QStringLiteral("刷新显示    "));
    标签_地区名称 = Transparent_Label(this, "标签_地区名称", 366, 126, 186, 16);
    标签_地区名称->setText(QStringLiteral("天气预报精灵"));
    Build_Day_Labels();
    标签_说明显示 = Transparent_Label(this, "标签_说明显示", 55, 409, 564, 16);
    标签_说明显示->setText(QStringLiteral("::: 欢迎使用星语天气预报精灵,希望您有一个好心情!"));
}

void Weather_Window::Build_Day_Labels()
{
    标签_日期1 = Transparent_Label(this, "标签_日期1", 286, 201, 71, 16);
    标签_天气1 = Transparent_Label(this, "标签_天气1", 456, 201, 130, 16);
    标签_气温1 = Transparent_Label(this, "标签_气温1", 404, 173, 130, 16);
    标签_风力1 = Transparent_Label(this, "标签_风力1", 417, 230, 130, 16);
    图片框_日期1 = Transparent_Label(this, "图片框_日期1", 606, 192, 31, 31);
    标签_日期2 = Transparent_Label(this, "标签_日期2", 269, 316, 71, 16);
    标签_天气2 = Transparent_Label(this, "标签_天气2", 439, 315, 130, 16);
    标签_气温2 = Transparent_Label(this, "标签_气温2", 387, 287, 130, 16);
    标签_风力2 = Transparent_Label(this, "标签_风力2", 402, 344, 130, 16);
    图片框_日期2 = Transparent_Label(this, "图片框_日期2", 589, 307, 31, 31);
    for (QLabel *picture : {图片框_日期1, 图片框_日期2})
        picture->setAlignment(Qt::AlignCenter);
}

void Weather_Window::On_Window_Created()
{
    Shape_From_Picture(this, Pictures::Window_Skin(Shape_Size, windowTitle()));
    m_fetch_idle = 1;
    Bring_To_Front();
    // On_Refresh_Button_Click waits in a nested event loop, so the window may be closed inside it.
    // The guard stops before deleted members are touched.
    const QPointer<Weather_Window> self(this);
    On_Refresh_Button_Click();
    if (!self || Is_Destroyed())
        return;
    // The city last typed in the search box, saved by On_Search_Edit_Changed, is searched again
    // once the list has loaded.
    const std::string city = Common::Read_Config_Item(3, G("搜索城市"), "");
    if (city.empty())
        return;
    Controls::Set_Caption(编辑框_搜索, city);
    On_Search_Button_Click();
}

void Weather_Window::On_Window_Destroy()
{
    if (m_fetch_idle == 0) // closed by the system during a fetch: end the wait
        End_Fetch();
    Shell_Link::Close_Standard(m_opening);
}

void Weather_Window::On_Close_Button_Click()
{
    // When idle, the button closes the window. During a fetch it only ends the wait; the refresh
    // then finds no page and reports the failure, and a second click closes.
    if (m_fetch_idle != 0) {
        Destroy();
        return;
    }
    End_Fetch();
}

void Weather_Window::On_Refresh_Button_Click()
{
    const QPointer<Weather_Window> self(this);
    图片框_更新等待->show();
    const bool ok = Fetch_And_Parse_Forecast();
    if (!self || Is_Destroyed())
        return;
    // An empty list counts as a failure too, whether the request failed or the page held no city.
    if (!ok)
        Dialogs::Message_Box(G("取天气预报失败!请检测网络连接!"), Dialogs::Warning, G("取天气预报失败"), this);
    // The message box runs its own event loop, so the window may be gone after it.
    if (!self || Is_Destroyed())
        return;
    图片框_更新等待->hide();
    if (QTreeWidgetItem *first = 树型框_表显示->topLevelItem(0))
        树型框_表显示->setCurrentItem(first);
}

bool Weather_Window::Fetch_And_Parse_Forecast()
{
    const QPointer<Weather_Window> self(this);
    Shell_Link::Set_Mini_Window_Busy(true);
    // This is set before Start_Fetch so that Wait_For_Page does not return at once, and so that a
    // close during the wait ends the fetch rather than the window.
    m_fetch_idle = 0;
    Start_Fetch();
    Wait_For_Page();
    if (!self) { // deleted during the wait: its records are gone too
        Shell_Link::Set_Mini_Window_Busy(false);
        return false;
    }
    m_fetch_idle = 1;
    std::vector<Forecast_Record> parsed =
        m_page.value_or(std::vector<Forecast_Record>()); // a wait around this one parses it again
    // The records are cleared before the tree, so any selection change emitted while the tree
    // clears finds no record and shows nothing stale.
    m_forecast_records.clear();
    树型框_表显示->clear();
    if (!parsed.empty())
        Fill_Tree(树型框_表显示, parsed);
    // The records are stored only after the tree is filled. Tree row i and record i come from the
    // same vector in the same order, which On_City_Tree_Selection_Changed relies on.
    m_forecast_records = std::move(parsed);
    Shell_Link::Set_Mini_Window_Busy(false);
    return !m_forecast_records.empty();
}

/** A new job for the page; one that still runs is cancelled, its page would come too late. */
void Weather_Window::Start_Fetch()
{
    // m_page is reset first so that a page from an earlier fetch cannot end the coming wait.
    m_page.reset();
    // Deleting the old job cancels it and joins its worker. A queued Page_Parsed bound to the
    // deleted object is dropped.
    delete m_job;
    m_job = new Weather_Fetch_Job(Weather_Page::Address(), this);
    connect(m_job, &Weather_Fetch_Job::Page_Parsed, this,
            [this](const std::vector<Forecast_Record> &records) { m_page = records; });
}

/**
 * Handles events until the page has arrived or the fetch was ended (the close button); a failed
 * request sends no page, so only the user ends that wait. A refresh run inside the wait starts its
 * own job, whose page ends both waits.
 */
void Weather_Window::Wait_For_Page()
{
    const QPointer<Weather_Window> self(this);
    for (;;) {
        if (m_page)
            return;
        // processEvents sleeps until an event arrives. The job's queued Page_Parsed is such an
        // event, so its arrival wakes the loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!self || m_fetch_idle != 0)
            return;
    }
}

/** Ends a waiting fetch; the job is deleted with the next fetch or the window. */
void Weather_Window::End_Fetch()
{
    // The flag is set before cancelling, so Wait_For_Page returns after the current event even
    // though the cancelled job sends nothing.
    m_fetch_idle = 1;
    if (m_job)
        m_job->Cancel();
}

void Weather_Window::Fill_Tree(QTreeWidget *tree, const std::vector<Forecast_Record> &records)
{
    for (const Forecast_Record &record : records) {
        auto *item = new QTreeWidgetItem(tree, {Codec::To_Unicode(record.city)});
        // Only picture2, the second day's picture, picks the row icon, and a value outside the
        // icon slots gets the blank icon in slot 0. For example, picture2 of 1 takes slot 2.
        const bool listed = record.picture2 >= 0 && size_t(record.picture2) + 1 < m_city_icons.size();
        item->setIcon(0, m_city_icons[listed ? size_t(record.picture2) + 1 : 0]);
        item->setData(0, Qt::UserRole, record.id);
    }
}

void Weather_Window::On_Search_Button_Click()
{
    const std::string city = Controls::Caption(编辑框_搜索);
    if (city.empty())
        return;
    for (int i = 0; i < 树型框_表显示->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = 树型框_表显示->topLevelItem(i);
        // The whole city name must match exactly after the row text is converted back. The first
        // matching row is selected, and no match leaves the selection as it is.
        if (Codec::From_Unicode(item->text(0)) == city) {
            树型框_表显示->setCurrentItem(item);
            return;
        }
    }
}

void Weather_Window::On_Search_Edit_Changed()
{
    // The text is saved on every keystroke, so the next opening of the window searches the last
    // text.
    Common::Write_Config_Item(3, G("搜索城市"), Controls::Caption(编辑框_搜索));
}

void Weather_Window::On_City_Tree_Selection_Changed()
{
    const QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    if (selected.isEmpty())
        return;
    // The row index is the record index. The bounds check skips rows while the records are cleared
    // during a refresh.
    const int i = 树型框_表显示->indexOfTopLevelItem(selected.first());
    const std::vector<Forecast_Record> &records = m_forecast_records;
    if (i < 0 || size_t(i) >= records.size())
        return;
    const Forecast_Record &r = records[size_t(i)];
    const auto show_day = [](QLabel *date, QLabel *weather, QLabel *temperature, QLabel *wind, QLabel *picture,
                             const std::string &d, const std::string &w, const std::string &t, const std::string &f,
                             int p) {
        Controls::Set_Caption(date, d);
        Controls::Set_Caption(weather, w);
        Controls::Set_Caption(temperature, t);
        Controls::Set_Caption(wind, f);
        // An index outside 0 to 4, such as -1, gives a null pixmap and so clears the picture.
        picture->setPixmap(Weather_Pictures::Transparent(p));
    };
    show_day(标签_日期1, 标签_天气1, 标签_气温1, 标签_风力1, 图片框_日期1, r.date1, r.weather1, r.temperature1, r.wind1,
             r.picture1);
    show_day(标签_日期2, 标签_天气2, 标签_气温2, 标签_风力2, 图片框_日期2, r.date2, r.weather2, r.temperature2, r.wind2,
             r.picture2);
    Controls::Set_Caption(标签_地区名称, "[ " + r.city + " ]");
}
