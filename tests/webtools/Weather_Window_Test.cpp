/*
 * Drives Weather_Window against a local web server that serves fixture pages, with dialogs
 * captured through Dialog_Script and a Recording_Shell whose busy and restored records are
 * checked. Each test points Weather_Page at a server path, loads the window, and reads back the
 * tree of cities, the labels and the pictures by control name. Windows::Load returns only once the
 * fetch has ended. So tests of slow or failing pages arm a timed click on the close button before
 * loading. That first click ends the wait, and a second click closes the window.
 */
#include "Window_Test.h"
#include "webtools/Weather_Window.h"

#include "Local_Web_Server.h"
#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "Weather_Fixture.h"
#include "common/Common.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"
#include "webtools/Weather_Page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the caption of a control in the open weather window, found by its object name.
std::string Text_Of(const char *name)
{
    return Controls::Caption(Find_Control<QWidget>(Windows::Find<Weather_Window>(), name));
}

std::vector<std::string> Cities()
{
    std::vector<std::string> cities;
    // If the tree is absent the list stays empty. Each city is the first column of a top-level
    // item.
    auto *tree = Find_Control<QTreeWidget>(Windows::Find<Weather_Window>(), "树型框_表显示");
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        cities.push_back(Codec::From_Unicode(tree->topLevelItem(i)->text(0)));
    return cities;
}

/** Clicks the window's close button once, after ms, as a user would during the wait; clicked tells when. */
void Click_Close_After(int ms, std::shared_ptr<bool> clicked = std::make_shared<bool>())
{
    // The shared flag outlives the call, so after Load returns the test can check that the click
    // came during the wait. If no weather window exists when the timer fires, only the flag is
    // set.
    QTimer::singleShot(ms, [clicked] {
        *clicked = true;
        if (auto *window = Windows::Find<Weather_Window>())
            window->Close_Button()->click();
    });
}

// Digit -1 on the second city's second day gives a picture field with no /images/ address.
const std::vector<Weather_Fixture::City> Three_Cities = {
    {101, G("北京"), 3, 2}, {102, G("上海"), 1, -1}, {103, G("拉萨"), 4, 1}};

class Weather_Window_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This check comes first, so a server that failed to start stops the test before any
        // window is loaded.
        ASSERT_EQ(m_server.Start_Error(), "") << "the window would wait for its close button";
        Reset_State();
        // Dialogs are captured from here on, so Messages() can return them.
        Dialog_Script::Enable(true);
        m_server.Put("Weather/qqmini.html", Weather_Fixture::Page(Three_Cities));
        // Every test starts on the three-city page; tests that need another page call Use_Page
        // again before loading.
        Use_Page("/Weather/qqmini.html");
    }
    void TearDown() override
    {
        Close_Window<Weather_Window>();
        // The address is cleared so that no later test fetches from this fixture's server after it
        // is destroyed.
        Weather_Page::Set_Address("");
        Dialog_Script::Enable(false);
    }
    void Use_Page(const std::string &path) { Weather_Page::Set_Address(m_server.Base() + path); }
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        // Each captured dialog becomes text|title|flags, the same layout as the Failure constant
        // below.
        for (const auto &shown : Dialog_Script::Take_Shown())
            texts.push_back(shown.text + "|" + shown.title + "|" + std::to_string(shown.flags));
        return texts;
    }

    Temp_Program m_program;
    Recording_Shell m_shell;
    Local_Web_Server m_server;
};

// The single dialog expected when a fetch fails or yields no city.
const std::string Failure = G("取天气预报失败!请检测网络连接!") + "|" + G("取天气预报失败") + "|48";

TEST_F(Weather_Window_Test, OpeningListsTheCitiesAndShowsTheFirst)
{
    Windows::Load<Weather_Window>();
    EXPECT_EQ(Cities(), (std::vector<std::string> {G("北京"), G("上海"), G("拉萨")}));
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 北京 ]"));
    EXPECT_EQ(Text_Of("标签_气温1"), G("-3℃ - 5℃"));
    EXPECT_EQ(Text_Of("标签_风力1"), G("北风3-4级"));
    EXPECT_EQ(Text_Of("标签_天气2"), G("小雨"));
    EXPECT_FALSE(Find_Control<QLabel>(Windows::Find<Weather_Window>(), "图片框_日期1")->pixmap().isNull());
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Weather_Window>(), "图片框_更新等待")->isVisible());
    EXPECT_EQ(Messages(), std::vector<std::string> {});
    // The shell is marked busy once for the fetch and cleared once afterwards.
    EXPECT_EQ(m_shell.busy, (std::vector<bool> {true, false}));

    // Choosing the second row must show that city's record in the labels.
    Find_Control<QTreeWidget>(Windows::Find<Weather_Window>(), "树型框_表显示")
        ->setCurrentItem(Find_Control<QTreeWidget>(Windows::Find<Weather_Window>(), "树型框_表显示")->topLevelItem(1));
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 上海 ]"));
    EXPECT_TRUE(Find_Control<QLabel>(Windows::Find<Weather_Window>(), "图片框_日期2")->pixmap().isNull())
        << "picture -1 shows none";
}

TEST_F(Weather_Window_Test, TheRememberedCityIsChosenAndTypingRemembersIt)
{
    // Storing the third city as the remembered search text makes the window choose it on opening.
    Common::Write_Config_Item(3, G("搜索城市"), G("拉萨"));
    Windows::Load<Weather_Window>();
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 拉萨 ]"));

    auto *box = Find_Control<QLineEdit>(Windows::Find<Weather_Window>(), "编辑框_搜索");
    box->clear();
    // Reading with default "x" and getting an empty text shows that clearing the box stored an
    // empty value.
    EXPECT_EQ(Common::Read_Config_Item(3, G("搜索城市"), "x"), "");
    box->insert(Codec::To_Unicode(G("上")));
    EXPECT_EQ(Common::Read_Config_Item(3, G("搜索城市"), ""), G("上"));
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 拉萨 ]")) << "typing does not search";
    Find_Control<QPushButton>(Windows::Find<Weather_Window>(), "按钮_搜索")->click();
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 拉萨 ]")) << "only an exact name matches";
    box->insert(Codec::To_Unicode(G("海")));
    Find_Control<QPushButton>(Windows::Find<Weather_Window>(), "按钮_搜索")->click();
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 上海 ]"));
}

TEST_F(Weather_Window_Test, AFailedRequestWaitsUntilCloseThenFailsAndStays)
{
    // A 10 MB page of x must also end in the failure dialog.
    m_server.Put("big.html", std::string(10 * 1024 * 1024, 'x'));
    // Each path fails in its own way. For every one, the window must wait for the close click,
    // report the failure once and stay open.
    for (const char *path : {"/missing.html", "/hang", "/endless", "/big.html"}) {
        SCOPED_TRACE(path);
        Use_Page(path);
        auto clicked = std::make_shared<bool>(false);
        // The click is armed before Load, because Load does not return until the click ends the
        // wait.
        Click_Close_After(1500, clicked);
        Windows::Load<Weather_Window>();
        EXPECT_TRUE(*clicked) << "the wait goes on until the close button";
        ASSERT_TRUE(Windows::Is_Loaded<Weather_Window>()) << "the first click only ends the wait";
        EXPECT_EQ(Messages(), std::vector<std::string> {Failure});
        EXPECT_TRUE(Cities().empty());
        EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Weather_Window>(), "图片框_更新等待")->isVisible());
        Windows::Find<Weather_Window>()->Close_Button()->click();
        EXPECT_FALSE(Windows::Is_Loaded<Weather_Window>());
        // Destroyed windows are deleted so that the next round loads a fresh window.
        Delete_Destroyed_Windows();
    }
}

TEST_F(Weather_Window_Test, AFailedRefreshEmptiesTheTreeAndKeepsTheLabels)
{
    Windows::Load<Weather_Window>();
    Use_Page("/missing.html");
    // A refresh blocks just like the opening, so the close click is armed before it.
    Click_Close_After(300);
    Find_Control<QPushButton>(Windows::Find<Weather_Window>(), "按钮_刷新显示")->click();
    EXPECT_EQ(Messages(), std::vector<std::string> {Failure});
    EXPECT_TRUE(Cities().empty());
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 北京 ]"));
    // With no item left, clearing the selection has no record to show, so the labels keep the old
    // city.
    Find_Control<QTreeWidget>(Windows::Find<Weather_Window>(), "树型框_表显示")->clearSelection();
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 北京 ]")) << "no record behind the emptied tree";

    Use_Page("/Weather/qqmini.html");
    // The page is replaced before the refresh, so the single city with id 7 proves that the
    // records come from this fetch.
    m_server.Put("Weather/qqmini.html", Weather_Fixture::Page({{7, G("成都"), 1, 1}}));
    Find_Control<QPushButton>(Windows::Find<Weather_Window>(), "按钮_刷新显示")->click();
    EXPECT_EQ(Cities(), std::vector<std::string> {G("成都")});
    // Each tree item keeps its city's id under Qt::UserRole.
    EXPECT_EQ(Find_Control<QTreeWidget>(Windows::Find<Weather_Window>(), "树型框_表显示")
                  ->topLevelItem(0)
                  ->data(0, Qt::UserRole)
                  .toInt(),
              7);
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[ 成都 ]")) << "the records are those of the new page";
}

TEST_F(Weather_Window_Test, APageWithoutCitiesFailsAtOnce)
{
    // No close click is armed: a page that arrives but holds no mark fails without waiting.
    m_server.Put("Weather/qqmini.html", "<html>no forecast today</html>");
    Windows::Load<Weather_Window>();
    EXPECT_EQ(Messages(), std::vector<std::string> {Failure});
    EXPECT_TRUE(Windows::Is_Loaded<Weather_Window>());
}

TEST_F(Weather_Window_Test, AHostilePageGivesAtMostTheBoundOfCities)
{
    std::string page;
    // The 11-byte marks stop once the page reaches Max_Page_Bytes - 11, so it ends at most one
    // byte under the bound. The page is kept, and only the city cap limits it.
    while (page.size() < Weather_Page::Max_Page_Bytes - 11)
        page += "new Array(\"";
    m_server.Put("Weather/qqmini.html", page);
    Windows::Load<Weather_Window>();
    EXPECT_EQ(Cities().size(), Weather_Page::Max_Cities);
    EXPECT_EQ(Messages(), std::vector<std::string> {});
    // Every record has an empty city name, so the first city shown gives empty brackets.
    EXPECT_EQ(Text_Of("标签_地区名称"), G("[  ]"));
}

TEST_F(Weather_Window_Test, ARefreshDuringTheWaitEndsBothWaitsWithItsPage)
{
    Use_Page("/hang");
    // After 300 ms, while the first fetch hangs, the address is switched and refresh is pressed.
    // No close click is armed, so the refresh alone must end the first wait.
    QTimer::singleShot(300, [this] {
        Use_Page("/Weather/qqmini.html");
        Find_Control<QPushButton>(Windows::Find<Weather_Window>(), "按钮_刷新显示")->click();
    });
    Windows::Load<Weather_Window>();
    EXPECT_EQ(Cities(), (std::vector<std::string> {G("北京"), G("上海"), G("拉萨")}));
    EXPECT_EQ(Messages(), std::vector<std::string> {});
    // There are two busy marks for the two fetches, then two clears as each wait ends.
    EXPECT_EQ(m_shell.busy, (std::vector<bool> {true, true, false, false}));
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Weather_Window>(), "图片框_更新等待")->isVisible());
}

TEST_F(Weather_Window_Test, ClosingFollowsTheOpening)
{
    for (const bool from_menu : {true, false}) {
        m_shell.restored = 0;
        // With from_menu true the shell is left alone on close; with false it restores once,
        // counted in restored.
        Windows::Load<Weather_Window>()->Keep_Opening({.from_menu = from_menu});
        Windows::Find<Weather_Window>()->Close_Button()->click();
        EXPECT_FALSE(Windows::Is_Loaded<Weather_Window>());
        EXPECT_EQ(m_shell.restored, from_menu ? 0 : 1);
        Delete_Destroyed_Windows();
    }
}

} // namespace
