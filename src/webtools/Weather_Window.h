#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Skinned_Window.h"
#include "webtools/Weather_Page.h"

#include <QIcon>

#include <array>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Busy_Spinner;
class Weather_Fetch_Job;

// The weather viewer: the cities of the weather page in a tree and the two-day forecast of the
// chosen one; remembers the city the user looked for.
class Weather_Window final : public Skinned_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Weather_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Weather_Window(QWidget *parent = nullptr);

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Close_Button_Click() override;

private:
    void Build_Controls();
    void Build_Day_Labels();
    void On_Refresh_Button_Click();
    void On_Search_Button_Click();
    void On_Search_Edit_Changed();
    void On_City_Tree_Selection_Changed();
    /**
     * Fetches and parses the page on a job while this thread keeps handling events, then rebuilds
     * the city tree and its records from it; false when the page held no city (or the close button
     * ended the wait).
     */
    bool Fetch_And_Parse_Forecast();
    void Start_Fetch();
    void Wait_For_Page();
    void End_Fetch();
    void Fill_Tree(QTreeWidget *tree, const std::vector<Forecast_Record> &records);

    QLineEdit *编辑框_搜索;
    QPushButton *按钮_搜索;
    QTreeWidget *树型框_表显示;
    Busy_Spinner *图片框_更新等待;
    QLabel *标签_更新数据1;
    QLabel *标签_更新数据2;
    QPushButton *按钮_刷新显示;
    QLabel *标签_地区名称;
    QLabel *标签_日期1, *标签_天气1, *标签_气温1, *标签_风力1, *图片框_日期1;
    QLabel *标签_日期2, *标签_天气2, *标签_气温2, *标签_风力2, *图片框_日期2;
    QLabel *标签_说明显示;

    /** 1 when no fetch is waiting, 0 while a refresh waits for the page. */
    int m_fetch_idle = 0;
    Weather_Fetch_Job *m_job = nullptr;
    /** The cities of the latest page, once it has arrived. */
    std::optional<std::vector<Forecast_Record>> m_page;
    /** Record i belongs to item i of the city tree. */
    std::vector<Forecast_Record> m_forecast_records;
    /** The tree's pictures by a record's picture index + 1: none, then the five of the list. */
    std::array<QIcon, 6> m_city_icons;

    Shell_Link::Opening m_opening;
};
