/*
 * Checks the two ways the database browser opens from the main window and what its closing does to
 * the main window. From the 数据库浏览器 menu item it is flagged as opened from the menu and leaves the
 * main window hidden after closing. From its button on page 3 it hides the main window and shows
 * it again on closing.
 */
#include "Main_Window_Fixture.h"

#include "app/Main_Window.h"
#include "app/Tool_Loaders.h"
#include "common/Process_State.h"
#include "platform/gui/Picture_Button.h"
#include "platform/gui/Windows.h"
#include "sysutils/Database_Browser_Window.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

namespace {

// The database browser opened from the main window's button and from the main menu.
class Database_Browser_Wiring_Test : public Wiring_Fixture
{
protected:
};

TEST_F(Database_Browser_Wiring_Test, FromTheMenuItClosesLeavingTheMainWindowHidden)
{
    Menu_Item("数据库浏览器")->trigger();
    ASSERT_TRUE(Windows::Is_Loaded<Database_Browser_Window>());
    EXPECT_TRUE(Windows::Find<Database_Browser_Window>()->Opened_From_Menu());
    EXPECT_FALSE(m_window->isVisible());
    Close_Window<Database_Browser_Window>();
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(Database_Browser_Wiring_Test, FromThePageButtonItClosesShowingTheMainWindow)
{
    m_window->Hot_Button(3)->click(); // the computer-tools page
    // Control looks the button up by its object name, so it is only found once page 3 has been
    // shown by the hot button above.
    Control<Picture_Button>("图形按钮_数据库浏览器")->click();
    ASSERT_TRUE(Windows::Is_Loaded<Database_Browser_Window>());
    EXPECT_FALSE(m_window->isVisible());
    Close_Window<Database_Browser_Window>();
    EXPECT_TRUE(m_window->isVisible());
}

} // namespace
