/*
 * Drives the real search window, with a Local_Web_Server standing in for every search service.
 * Serve_Service points a row of the engine table at the server. Search types a keyword, clicks
 * search and waits for the Html_View's Load_Finished. The tests then read the view's address, the
 * server's request log, the status line and the list controls. Dialog_Script answers dialogs and
 * records those shown, and Desktop_Recorder catches addresses handed to the desktop for chosen
 * schemes. SetUp stops a test when the server did not start, and TearDown closes the window.
 */
#include "Window_Test.h"
#include "webtools/Search_Window.h"

#include "Local_Web_Server.h"
#include "Recording_Shell.h"
#include "Temp_Program.h"
#include "common/Process_State.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Ini.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"
#include "platform/html_view/Html_View.h"
#include "webtools/Engine_Catalogue.h"
#include "webtools/Search_History.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::string Text_Of(const char *name)
{
    // Looks the window up again on every call, so it follows a window a test has closed and
    // reopened.
    return Controls::Caption(Find_Control<QWidget>(Windows::Find<Search_Window>(), name));
}

std::vector<std::string> Items(const char *list_name)
{
    std::vector<std::string> items;
    auto *list = Find_Control<QListWidget>(Windows::Find<Search_Window>(), list_name);
    // A missing list gives no items. Each text is turned back into bytes by Codec::From_Unicode,
    // so it compares with the byte strings the tests type.
    for (int i = 0; list && i < list->count(); ++i)
        items.push_back(Codec::From_Unicode(list->item(i)->text()));
    return items;
}

/** Records the addresses the program hands to the desktop for the schemes it is registered for. */
class Desktop_Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Desktop_Recorder(const QStringList &schemes)
        : m_schemes(schemes)
    {
        // QDesktopServices then calls Open for these schemes instead of an outside program; the
        // destructor removes the handlers.
        for (const QString &scheme : m_schemes)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~Desktop_Recorder() override
    {
        for (const QString &scheme : m_schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QStringList opened;

public Q_SLOTS:
    void Open(const QUrl &address) { opened.push_back(address.toString()); }

private:
    QStringList m_schemes;
};

/** The widget that takes the page's mouse and keys. */
QWidget *Page_Surface(Html_View *view)
{
    // The first direct child of the view is the engine's widget. Its focus proxy, when it has one,
    // takes the input; otherwise the widget itself does.
    QWidget *engine = view->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return engine && engine->focusProxy() ? engine->focusProxy() : engine;
}

// The status line's resting text, shown at opening and brought back by a finished load.
const std::string Welcome = G("::: 欢迎使用ZANTOdodudo!      友情提醒:按住 [Shift] 然后点击链接,网页将在IE中打开");

class Search_Window_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before its body when the server is not running.
        ASSERT_EQ(m_server.Start_Error(), "");
        Reset_State();
        Dialog_Script::Enable(true);
        m_server.Put("a.html", "<html><head><title>A</title></head><body>page A</body></html>");
        m_server.Put("b.html", "<html><head><title>B</title></head><body>page B</body></html>");
        // popup.html opens a window as it loads, which the pop-up test expects to stay inside the
        // view.
        m_server.Put("popup.html", "<html><body><script>window.open('/a.html?from=popup')</script></body></html>");
    }
    void TearDown() override
    {
        Close_Window<Search_Window>();
        Dialog_Script::Enable(false);
    }

    Search_Window *Open()
    {
        auto *window = Windows::Load<Search_Window>();
        // Taken after each Load, because each opening has its own view.
        m_view = Find_Control<Html_View>(Windows::Find<Search_Window>(), "超文本浏览框1");
        return window;
    }
    /** Points the selected service (row) at the local server; the window reads the table at search time. */
    void Serve_Service(int row, const std::string &path_and_query)
    {
        // The row is selected first, and it must be a service row: choosing a category row moves
        // the selection on to the next row.
        Find_Control<QListWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->setCurrentRow(row);
        Engine_Table()[size_t(row)].url_template = m_server.Base() + path_and_query;
    }
    /** Types the keyword and clicks search, then waits until the page has loaded. */
    bool Search(const std::string &keyword)
    {
        Find_Control<QLineEdit>(Windows::Find<Search_Window>(), "编辑框_搜索关键字")
            ->setText(Codec::To_Unicode(keyword));
        // The spy exists before the click, so a load that finishes at once is still counted. It
        // returns false after 60 s without one.
        QSignalSpy loaded(m_view, &Html_View::Load_Finished);
        Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_开始搜索")->click();
        return loaded.wait(60000);
    }
    bool Run_And_Wait(int command)
    {
        QSignalSpy loaded(m_view, &Html_View::Load_Finished);
        // Same order as in Search: spy first, then the command.
        m_view->Run_Command(command);
        return loaded.wait(60000);
    }

    /** Waits until the status line starts with prefix. */
    static bool Status_Line_Shows(const std::string &prefix, int ms = 60000)
    {
        // rfind(prefix, 0) == 0 tests for a prefix, polled until it holds or ms has passed.
        return QTest::qWaitFor([&] { return Text_Of("说明区域").rfind(prefix, 0) == 0; }, ms);
    }

    /** Waits until a dialog has been shown; the dialogs shown by then. */
    static std::vector<Dialog_Script::Shown> Wait_For_Dialogs()
    {
        std::vector<Dialog_Script::Shown> shown;
        (void)QTest::qWaitFor(
            [&] {
                // Take_Shown empties the record on each call, so results are gathered across
                // polls. The result may be empty after 60 s.
                for (Dialog_Script::Shown &one : Dialog_Script::Take_Shown())
                    shown.push_back(std::move(one));
                return !shown.empty();
            },
            60000);
        return shown;
    }

    Temp_Program m_program;
    Recording_Shell m_shell;
    Local_Web_Server m_server;
    Html_View *m_view = nullptr;
};

// The status line shows this prefix followed by the address it would not open.
const std::string Refused = G("已阻止打开网址 ");

TEST_F(Search_Window_Test, OpensWithTheFirstServiceTheWelcomeAndTheHistory)
{
    // The history is filled before Open, so the window reads these two keywords as it loads.
    Search_History::Set_File_Path(m_program.Path("Search_History.xml"));
    Search_History::Add("old");
    Search_History::Add(G("旧的"));
    Open();
    ASSERT_TRUE(m_view->Is_Running());
    EXPECT_EQ(Text_Of("标签_搜索引擎显示"), G("综合 . Google"));
    EXPECT_EQ(Text_Of("说明区域"), Welcome);
    EXPECT_EQ(Items("列表框_搜索记录"), (std::vector<std::string> {"old", G("旧的")}));
    // One row per catalogue line, category headers included.
    EXPECT_EQ(Items("列表框_搜索引擎列表").size(), 70u);
    EXPECT_EQ(Engine_Table().size(), 70u);
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->isVisible());
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "外形框_搜索记录背景")->isVisible());
    EXPECT_EQ(m_view->Address().toString(), "about:blank");
}

TEST_F(Search_Window_Test, ChoosingACategoryChoosesItsFirstService)
{
    Open();
    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_下拉搜索引擎列表")->click();
    EXPECT_TRUE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->isVisible());
    // Row 7 is a category header. The selection moves to row 8, its first service, and the list
    // closes.
    Find_Control<QListWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->setCurrentRow(7);
    EXPECT_EQ(Text_Of("标签_搜索引擎显示"), G("图片 . 一搜"));
    EXPECT_EQ(Find_Control<QListWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->currentRow(), 8);
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "列表框_搜索引擎列表")->isVisible());
}

TEST_F(Search_Window_Test, SearchingRecordsTheKeywordAndOpensTheAddress)
{
    Open();
    // Two '$' places, so the keyword appears twice in the address.
    Serve_Service(1, "/a.html?q=$&again=$");
    ASSERT_TRUE(Search(G("中文") + " &\"<x>\"$"));
    const std::string sent = m_view->Address().toEncoded().toStdString();
    // Spaces, quotes and angle brackets are percent-encoded, while '&' and '$' stay as typed.
    EXPECT_EQ(sent, m_server.Base() + "/a.html?q=%D6%D0%CE%C4%20&%22%3Cx%3E%22$&again=%D6%D0%CE%C4%20&%22%3Cx%3E%22$");
    EXPECT_NE(m_server.Requests().find("GET /a.html?q=%D6%D0%CE%C4%20&%22%3Cx%3E%22$&again="), std::string::npos);
    EXPECT_EQ(Items("列表框_搜索记录"), std::vector<std::string> {G("中文") + " &\"<x>\"$"});
    EXPECT_EQ(Text_Of("说明区域"), Welcome) << "a loaded page brings the welcome back";
    EXPECT_EQ(Text_Of("编辑框_搜索关键字"), G("中文") + " &\"<x>\"$");

    ASSERT_TRUE(Search("line\r\nbreak"));
    // A CR LF in the keyword reaches the server as %0D%0A.
    EXPECT_NE(m_server.Requests().find("GET /a.html?q=line%0D%0Abreak&again="), std::string::npos);
    ASSERT_TRUE(Search(G("中文") + " &\"<x>\"$"));
    // The third search repeats the first keyword, so the list still has two.
    EXPECT_EQ(Items("列表框_搜索记录").size(), 2u) << "a stored keyword is not added again";
}

TEST_F(Search_Window_Test, KeywordsNeverChangeTheScheme)
{
    Open();
    Serve_Service(1, "/$");
    // The template's scheme and host come before the keyword, so text that looks like an address
    // only ends up in the path.
    ASSERT_TRUE(Search("javascript:document.title='x'"));
    EXPECT_EQ(m_view->Address().scheme(), "http");
    EXPECT_EQ(m_view->Address().host(), "127.0.0.1");
    EXPECT_NE(m_server.Requests().find("GET /javascript:document.title="), std::string::npos);
}

TEST_F(Search_Window_Test, AFixedPageOpensWhateverTheKeyword)
{
    Open();
    // A template with no '$' opens as it is, yet the keyword is still recorded.
    Serve_Service(51, "/b.html");
    ASSERT_TRUE(Search("ignored"));
    EXPECT_EQ(m_view->Address().path(), "/b.html");
    EXPECT_EQ(Items("列表框_搜索记录"), std::vector<std::string> {"ignored"});
}

TEST_F(Search_Window_Test, AnEmptyKeywordIsAHintAndABeep)
{
    Open();
    // Empties earlier beeps, so the count below covers only this click.
    Dialog_Script::Take_Beeps();
    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_开始搜索")->click();
    EXPECT_EQ(Text_Of("说明区域"), G("! 请先输入要查找的关键字"));
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    EXPECT_TRUE(Items("列表框_搜索记录").empty());
    EXPECT_EQ(m_view->Address().toString(), "about:blank");
}

TEST_F(Search_Window_Test, BrowserCommandsGoBackForwardRefreshAndSave)
{
    Open();
    Serve_Service(1, "/a.html?k=$");
    ASSERT_TRUE(Search("one"));
    Serve_Service(2, "/b.html?k=$");
    ASSERT_TRUE(Search("two"));
    // Each search adds one page to the history, so Back and Forward move between /a.html and
    // /b.html.
    ASSERT_TRUE(Run_And_Wait(Html_View::Back));
    EXPECT_EQ(m_view->Address().path(), "/a.html");
    ASSERT_TRUE(Run_And_Wait(Html_View::Forward));
    EXPECT_EQ(m_view->Address().path(), "/b.html");
    const auto requests_of_b = [this] {
        const std::string log = m_server.Requests();
        size_t count = 0;
        // Counts every occurrence of "/b.html" in the log, starting each search one past the last
        // match.
        for (size_t at = log.find("/b.html"); at != std::string::npos; at = log.find("/b.html", at + 1))
            ++count;
        return count;
    };
    const size_t before = requests_of_b();
    ASSERT_TRUE(Run_And_Wait(Html_View::Refresh));
    // Refresh is proven by one more request for /b.html reaching the server.
    EXPECT_GT(requests_of_b(), before);

    const std::string saved = m_program.Path(G("保存的网页.html"));
    // Answer_Text supplies the file dialog's answer. The saved file is polled for page B for up to
    // 60 s.
    Dialog_Script::Answer_Text(saved);
    m_view->Run_Command(Html_View::Save);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Files::Read_File(saved).find("page B") != std::string::npos; }, 60000));
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "file");

    // The folder's contents before the cancelled save. Afterwards, every file must come from this
    // list.
    const std::vector<std::string> files = Files::Find(m_program.Path("*"));
    Dialog_Script::Answer_Text(std::nullopt);
    m_view->Run_Command(Html_View::Save);
    EXPECT_EQ(Wait_For_Dialogs().size(), 1u);
    for (const std::string &file : Files::Find(m_program.Path("*")))
        EXPECT_NE(std::find(files.begin(), files.end(), file), files.end())
            << file << ": a cancelled dialog saves nothing";

    // Home goes back to the window's start page, about:blank.
    ASSERT_TRUE(Run_And_Wait(Html_View::Home));
    EXPECT_EQ(m_view->Address().toString(), "about:blank");
}

TEST_F(Search_Window_Test, APopUpOpensAsAnOrdinaryNavigation)
{
    Open();
    Serve_Service(1, "/popup.html?k=$");
    ASSERT_TRUE(Search("x"));
    // The pop-up shows as this view moving to /a.html. Any other visible top-level widget would
    // count as a second window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_view->Address().path() == "/a.html"; }, 60000));
    EXPECT_EQ(m_view->Address().query(), "from=popup");
    const QWidgetList windows = QApplication::topLevelWidgets();
    EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                            [](QWidget *w) { return w->isVisible() && w != Windows::Find<Search_Window>(); }),
              0)
        << "no second window";
}

TEST_F(Search_Window_Test, OnlyWebPagesOpenNothingGoesToTheDesktop)
{
    struct Case
    {
        const char *body;
        const char *refused; // what the status line names; nullptr where the engine drops it unseen
        bool click;          // a user's click on the link, which the engine would hand to the desktop
    };
    // The links are 300 px blocks on a page with no margin, so a click at (40, 40) hits them. ssh,
    // mailto and tel are caught by the recorder below.
    const Case cases[] = {
        {"<a href='ssh://user@example.invalid/' style='display:block;height:300px'>x</a>",
         "ssh://user@example.invalid/", true},
        {"<a href='mailto:a@example.invalid' style='display:block;height:300px'>x</a>", "mailto:a@example.invalid",
         true},
        {"<script>onload = () => setTimeout(() => window.open('ssh://popup.invalid/'), 0)</script>",
         "ssh://popup.invalid/", false},
        {"<script>location = 'tel:123'</script>", nullptr, false},
        {"<iframe src='ssh://frame.invalid/'></iframe>", nullptr, false},
        {"<script>location = 'file:///etc/hostname'</script>", nullptr, false},
        {"<script>location = 'data:text/html,x'</script>", nullptr, false},
    };
    Desktop_Recorder desktop({"ssh", "mailto", "tel"});
    Open();
    int number = 0;
    const char *last_link = nullptr; // the link clicked on the last page
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh page name for each case, so a request or status from an earlier case cannot
        // match.
        const std::string page = "p" + std::to_string(++number) + ".html";
        m_server.Put(page,
                     std::string("<html><body style='margin:0'>") + c.body + "</body></html><img src='/end.png'>");
        Serve_Service(1, "/" + page + "?k=$");
        // A script that leaves at once may end the page's load unfinished; its last request shows it ran.
        // A click still on its way to the last page's link may land while this page loads: its refused
        // navigation ends this load, so the search is made again.
        bool stray_click = false;
        QMetaObject::Connection watch = QObject::connect(m_view, &Html_View::Status_Changed, [&] {
            stray_click = stray_click || (last_link && m_view->Status_Text().rfind(Refused + last_link, 0) == 0);
        });
        bool loaded = Search("x");
        // Search again only when the load failed and the stray refusal was seen, at most twice, so
        // a real failure still reaches the assert.
        for (int again = 0; !loaded && stray_click && again < 2; ++again) {
            stray_click = false;
            loaded = Search("x");
        }
        QObject::disconnect(watch);
        // Only a clicked link can arrive late on the next page, so scripted cases leave nothing to
        // watch for.
        last_link = c.click ? c.refused : nullptr;
        if (c.click) {
            // Only clicked pages must finish loading, because a script that leaves at once may cut
            // its load short.
            ASSERT_TRUE(loaded) << "status: " << m_view->Status_Text()
                                << "\naddress: " << m_view->Address().toString().toStdString()
                                << "\nrequests: " << m_server.Requests();
        }
        // A click lands once the page is drawn and hit-tested; until then it meets nothing, so click again.
        for (int i = 0; c.click && i < 120 && desktop.opened.isEmpty() && !Status_Line_Shows(Refused + c.refused, 500);
             ++i)
            QTest::mouseClick(Page_Surface(m_view), Qt::LeftButton, {}, QPoint(40, 40));
        if (c.refused) {
            EXPECT_TRUE(Status_Line_Shows(Refused + c.refused)) << Text_Of("说明区域");
        } else {
            // No refusal is named here, so the test waits for /end.png and checks that the view
            // stayed on the page.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return m_server.Requests().find("/end.png") != std::string::npos; }, 60000))
                << "the page's scripts have run";
            EXPECT_EQ(m_view->Address().path().toStdString(), "/" + page);
        }
        EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.join(' ').toStdString();
    }
}

TEST_F(Search_Window_Test, PagesReachNoLocalFileAndDownloadOnlyThroughTheDialog)
{
    m_server.Put("to_file.html",
                 "<html><body><script>location = 'file:///etc/hostname'</script></body><img src='/end.png'></html>");
    m_server.Put("data.bin", std::string(5000, 'd'));
    // A script that moves to a 5000-byte file, used to check that downloads go through the save
    // dialog.
    m_server.Put("to_download.html", "<html><body><script>location = '/data.bin'</script></body></html>");
    Open();
    Serve_Service(1, "/to_file.html?k=$");
    ASSERT_TRUE(Search("x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server.Requests().find("/end.png") != std::string::npos; }, 60000))
        << "the page's script has run";
    // The script's file address was not followed, and the view stays on http.
    EXPECT_EQ(m_view->Address().scheme(), "http");

    Serve_Service(2, "/to_download.html?k=$");
    // Empties earlier dialogs, so the count below covers this download.
    Dialog_Script::Take_Shown();
    Dialog_Script::Answer_Text(m_program.Path("data.bin"));
    ASSERT_TRUE(Search("y"));
    // Polled until all 5000 bytes are there, then compared in full.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Files::Read_File(m_program.Path("data.bin")).size() >= 5000; }, 60000));
    EXPECT_EQ(Files::Read_File(m_program.Path("data.bin")), std::string(5000, 'd'));
    const auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 1u) << "the save dialog asked where";
    EXPECT_EQ(shown[0].kind, "file");

    Serve_Service(3, "/to_download.html?k=$");
    Dialog_Script::Answer_Text(std::nullopt);
    ASSERT_TRUE(Search("z"));
    EXPECT_EQ(Wait_For_Dialogs().size(), 1u);
    // Only the file from the accepted download exists; the cancelled one left no .bin behind.
    EXPECT_EQ(Files::Find(m_program.Path("*.bin")), std::vector<std::string> {"data.bin"}) << "refused: nothing saved";
}

TEST_F(Search_Window_Test, StatusLineShowsTheBrowserTextsUntilThePageHasLoaded)
{
    Open();
    Serve_Service(1, "/a.html?k=$");
    std::vector<std::string> seen;
    // Records the status line after every status change. The first entry must be the opening text
    // with the full address.
    QObject::connect(m_view, &Html_View::Status_Changed, [&] { seen.push_back(Text_Of("说明区域")); });
    ASSERT_TRUE(Search("s"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), G("正在打开网页 ") + m_server.Base() + "/a.html?k=s");
    // The view's own status ends at its finished text, while the window's line has gone back to
    // the welcome.
    EXPECT_EQ(m_view->Status_Text(), G("完毕"));
    EXPECT_EQ(Text_Of("说明区域"), Welcome);
}

TEST_F(Search_Window_Test, StatusLineShowsEachAddressBeingOpenedWhileTheLastStillLoads)
{
    Open();
    // /hang never answers, so each search replaces one still loading. The line must follow the
    // newest address, and the server must have received it.
    Serve_Service(1, "/hang?q=$");
    for (const char *keyword : {"alpha", "beta", "gamma"}) {
        SCOPED_TRACE(keyword);
        Find_Control<QLineEdit>(Windows::Find<Search_Window>(), "编辑框_搜索关键字")->setText(keyword);
        Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_开始搜索")->click();
        const std::string opening = G("正在打开网页 ") + m_server.Base() + "/hang?q=" + keyword;
        EXPECT_TRUE(QTest::qWaitFor([&] { return Text_Of("说明区域") == opening; }, 60000)) << Text_Of("说明区域");
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return m_server.Requests().find(std::string("/hang?q=") + keyword) != std::string::npos; }, 60000));
    }
}

TEST_F(Search_Window_Test, ARedirectToNoWebPageShowsTheRefusalInThePage)
{
    // A local file, which the engine refuses itself, and a program's scheme, which it names to no one.
    for (const char *target : {"file%3A%2F%2F%2Fetc%2Fhostname", "zanto-x%3A%2F%2Fy"}) {
        SCOPED_TRACE(target);
        Open();
        // The path stops before the keyword, so the expected status line can add "x".
        const std::string path = std::string("/redirect?to=") + target + "&k=";
        Serve_Service(1, path + "$");
        Find_Control<QLineEdit>(Windows::Find<Search_Window>(), "编辑框_搜索关键字")->setText("x");
        Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_开始搜索")->click();
        EXPECT_TRUE(Status_Line_Shows(G("已阻止打开网页转向的网址 ") + m_server.Base() + path + "x"))
            << Text_Of("说明区域");
        // The engine's widget carries the page's title, and the page shown in place of the target
        // must have the refusal's title.
        QWidget *engine = m_view->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(engine, nullptr);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return engine->property("title").toString() == QStringLiteral("已阻止打开网址"); }, 60000))
            << engine->property("title").toString().toStdString();
        // Closed each round, so the next target starts with a new window.
        Close_Window<Search_Window>();
    }
}

TEST_F(Search_Window_Test, HistoryPanelFillsTheBoxAndClearsOnYes)
{
    Search_History::Set_File_Path(m_program.Path("Search_History.xml"));
    Search_History::Add("kept");
    Open();
    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_关键字列表")->click();
    EXPECT_TRUE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "外形框_搜索记录背景")->isVisible());
    // Picking row 0 fills the box and hides the panel without searching.
    Find_Control<QListWidget>(Windows::Find<Search_Window>(), "列表框_搜索记录")->setCurrentRow(0);
    EXPECT_EQ(Text_Of("编辑框_搜索关键字"), "kept");
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "外形框_搜索记录背景")->isVisible());
    EXPECT_EQ(m_view->Address().toString(), "about:blank") << "picking a keyword does not search";

    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_关键字列表")->click();
    // Answering No keeps both the list and the open panel.
    Dialog_Script::Answer_Message(Dialogs::Result_No);
    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_删除记录")->click();
    EXPECT_EQ(Items("列表框_搜索记录"), std::vector<std::string> {"kept"});
    EXPECT_TRUE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "外形框_搜索记录背景")->isVisible());
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_删除记录")->click();
    const auto shown = Dialog_Script::Take_Shown();
    // One dialog for the No answer and one for the Yes answer; the second is checked for text,
    // title and flags.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, G("您真的要清空之前的搜索记录吗?"));
    EXPECT_EQ(shown[1].title, G("清空记录?"));
    EXPECT_EQ(shown[1].flags, 0x24);
    EXPECT_TRUE(Items("列表框_搜索记录").empty());
    EXPECT_FALSE(Find_Control<QWidget>(Windows::Find<Search_Window>(), "外形框_搜索记录背景")->isVisible());
}

TEST_F(Search_Window_Test, TheFirstClickIntoTheBoxSelectsAllHoweverTheFocusLeftAndCame)
{
    Search_Window *window = Open();
    Serve_Service(1, "/a.html?k=$");
    ASSERT_TRUE(Search("s"));
    auto *box = Find_Control<QLineEdit>(Windows::Find<Search_Window>(), "编辑框_搜索关键字");
    // The headless platform hands the activation to the engine's hidden window whenever that one
    // draws; a click into a window makes it the active one, as the window manager does.
    const auto click = [window](QWidget *target, QPoint at) {
        QApplication::setActiveWindow(window);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    };
    const auto type = [window](const char *text) {
        QApplication::setActiveWindow(window);
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    // Clicks the box near its top-left corner, after making the window active as every click here
    // does.
    const auto click_box = [&] { click(box, QPoint(5, 5)); };
    struct Case
    {
        const char *name;
        std::function<void()> move_focus_away_and_back;
    };
    const Case cases[] = {
        {"a click into the page, then into the box",
         [&] {
             click(Page_Surface(m_view), QPoint(40, 40));
             click_box();
         }},
        {"a click on the history button, then into the box",
         [&] {
             // The history button is clicked twice, and focus must then come back to the box
             // through the click.
             click(Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_关键字列表"), QPoint(5, 5));
             click(Find_Control<QPushButton>(Windows::Find<Search_Window>(), "按钮_关键字列表"), QPoint(5, 5));
             click_box();
         }},
        {"Tab away, Shift+Tab back, then a click",
         [&] {
             // Tab moves focus out of the box and Backtab brings it back before the click.
             type("\t");
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
             click_box();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts with the box focused and holding "abc", its first click already spent.
        click_box();
        box->clear();
        type("abc");
        c.move_focus_away_and_back();
        ASSERT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(box->selectedText(), "abc");
        type("x");
        // The selection was the whole text, so typing replaces it.
        EXPECT_EQ(box->text(), "x");
        click_box();
        EXPECT_EQ(box->selectedText(), "") << "the second click places the caret";
    }
}

TEST_F(Search_Window_Test, ClosingFollowsTheOpening)
{
    for (const bool from_menu : {true, false}) {
        m_shell.restored = 0;
        // Keep_Opening tells the window how it was opened, and the close button must act on that.
        Open()->Keep_Opening({.from_menu = from_menu});
        Windows::Find<Search_Window>()->Close_Button()->click();
        EXPECT_FALSE(Windows::Is_Loaded<Search_Window>());
        EXPECT_EQ(m_shell.restored, from_menu ? 0 : 1);
        // Removes the closed window before the next round loads a new one.
        Delete_Destroyed_Windows();
    }
}

} // namespace
#include "Search_Window_Test.moc"
