#include "webtools/Weather_Window.h"

#include "common/Common.h"
#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Pictures.h"
#include "webtools/Weather_Download.h"
#include "webtools/Weather_Pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QSize Window_Size(689, 445);
const QSize Shape_Size(690, 446);
const int Pointing_Hand = 4;

/** A city's tree picture: its second day's weather, the pointing hand while it is selected. */
QIcon City_Icon(int picture)
{
    const std::vector<QPixmap> &pictures = Weather_Pictures::Icon_List();
    QIcon icon;
    if (picture >= 0 && picture < int(pictures.size())) {
        icon.addPixmap(pictures[size_t(picture)], QIcon::Normal);
    } else {
        QPixmap none(pictures.front().size());
        none.fill(Qt::transparent);
        icon.addPixmap(none, QIcon::Normal);
    }
    icon.addPixmap(pictures[Pointing_Hand], QIcon::Selected);
    return icon;
}

} // namespace

Weather_Window::Weather_Window(QWidget *parent) : Skinned_Window(parent)
{
    setWindowTitle(QStringLiteral("星语天气预报小精灵 - 老婆(星语)永远爱你!!"));
    Set_Skin(Pictures::Window_Skin(Window_Size, windowTitle()));
    Place_Title_Buttons(QRect(590, 3, 21, 21), QRect(617, 3, 21, 21));
    Build_Controls();
    connect(按钮_刷新显示, &QPushButton::clicked, this, &Weather_Window::On_Refresh_Button_Click);
    connect(按钮_搜索, &QPushButton::clicked, this, &Weather_Window::On_Search_Button_Click);
    connect(编辑框_搜索, &QLineEdit::textChanged, this, &Weather_Window::On_Search_Edit_Changed);
    connect(树型框_表显示, &QTreeWidget::itemSelectionChanged, this, &Weather_Window::On_City_Tree_Selection_Changed);
}

const std::vector<QPixmap> &Weather_Window::Get_Weather_Icon_List()
{
    return Weather_Pictures::Icon_List();
}

void Weather_Window::On_Window_Created()
{
    Shape_From_Picture(this, Pictures::Window_Skin(Shape_Size, windowTitle()));
    State().Weather_Fetch_Idle = 1;
    Bring_To_Front();
    const QPointer<Weather_Window> self(this);
    On_Refresh_Button_Click();
    if (!self || Is_Destroyed())
        return;
    const std::string city = Common::Read_Config_Item(3, G("搜索城市"), "");
    if (city.empty())
        return;
    Controls::Set_Caption(编辑框_搜索, city);
    On_Search_Button_Click();
}

void Weather_Window::On_Window_Destroy()
{
    if (State().Weather_Fetch_Idle == 0) { // closed by the system during a fetch: end the wait
        State().Weather_Fetch_Idle = 1;
        Weather_Download::Cancel_All();
    }
    Shell_Link::Close_Standard(State().Weather_Opened_From_Menu);
}

void Weather_Window::On_Close_Button_Click()
{
    if (State().Weather_Fetch_Idle != 0) {
        Destroy();
        return;
    }
    State().Weather_Fetch_Idle = 1;
    Weather_Download::Cancel_All();
}

void Weather_Window::On_Refresh_Button_Click()
{
    const QPointer<Weather_Window> self(this);
    图片框_更新等待->show();
    const bool ok = Fetch_And_Parse_Forecast(树型框_表显示, Forecast_Records());
    if (!self || Is_Destroyed())
        return;
    if (!ok)
        Dialogs::Message_Box(G("取天气预报失败!请检测网络连接!"), Dialogs::Warning, G("取天气预报失败"), this);
    if (!self || Is_Destroyed())
        return;
    图片框_更新等待->hide();
    if (QTreeWidgetItem *first = 树型框_表显示->topLevelItem(0))
        树型框_表显示->setCurrentItem(first);
}

bool Weather_Window::Fetch_And_Parse_Forecast(QTreeWidget *tree_box, std::vector<Forecast_Record> &records)
{
    const QPointer<QTreeWidget> tree(tree_box);
    Shell_Link::Set_Mini_Window_Busy(true);
    State().Weather_Fetch_Idle = 0;
    Weather_Download::Start();
    Weather_Download::Wait_For_Page();
    State().Weather_Fetch_Idle = 1;
    std::vector<Forecast_Record> parsed = Weather_Page::Parse(State().Forecast_Page_Text.Get());
    records.clear();
    if (tree)
        tree->clear();
    if (parsed.empty()) {
        Shell_Link::Set_Mini_Window_Busy(false);
        return false;
    }
    for (Forecast_Record &record : parsed) {
        if (tree) {
            auto *item = new QTreeWidgetItem(tree, {Codec::To_Unicode(record.city)});
            item->setIcon(0, City_Icon(record.picture2));
            item->setData(0, Qt::UserRole, record.id);
        }
        records.push_back(std::move(record));
    }
    Shell_Link::Set_Mini_Window_Busy(false);
    return true;
}

void Weather_Window::On_Search_Button_Click()
{
    const std::string city = Controls::Caption(编辑框_搜索);
    if (city.empty())
        return;
    for (int i = 0; i < 树型框_表显示->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = 树型框_表显示->topLevelItem(i);
        if (Codec::From_Unicode(item->text(0)) == city) {
            树型框_表显示->setCurrentItem(item);
            return;
        }
    }
}

void Weather_Window::On_Search_Edit_Changed()
{
    Common::Write_Config_Item(3, G("搜索城市"), Controls::Caption(编辑框_搜索));
}

void Weather_Window::On_City_Tree_Selection_Changed()
{
    const QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    if (selected.isEmpty())
        return;
    const int i = 树型框_表显示->indexOfTopLevelItem(selected.first());
    const std::vector<Forecast_Record> &records = Forecast_Records();
    if (i < 0 || size_t(i) >= records.size())
        return;
    const Forecast_Record &r = records[size_t(i)];
    const auto show_day = [](QLabel *date, QLabel *weather, QLabel *temperature, QLabel *wind, QLabel *picture,
                             const std::string &d, const std::string &w, const std::string &t,
                             const std::string &f, int p) {
        Controls::Set_Caption(date, d);
        Controls::Set_Caption(weather, w);
        Controls::Set_Caption(temperature, t);
        Controls::Set_Caption(wind, f);
        picture->setPixmap(Weather_Pictures::Transparent(p));
    };
    show_day(标签_日期1, 标签_天气1, 标签_气温1, 标签_风力1, 图片框_日期1, r.date1, r.weather1, r.temperature1, r.wind1,
             r.picture1);
    show_day(标签_日期2, 标签_天气2, 标签_气温2, 标签_风力2, 图片框_日期2, r.date2, r.weather2, r.temperature2, r.wind2,
             r.picture2);
    Controls::Set_Caption(标签_地区名称, "[ " + r.city + " ]");
}
