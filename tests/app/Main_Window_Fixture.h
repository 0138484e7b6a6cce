#pragma once

#include "Temp_Program.h"
#include "Window_Test.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "app/Main_Window.h"
class QAction;
class QWidget;

// A private program directory, a fresh process-wide state, scripted dialogs and an exit that
// only records its code. Start() loads the main window as the program does.
class Main_Window_Fixture : public Window_Fixture<Main_Window>
{
protected:
    void SetUp() override;
    void TearDown() override;

    Main_Window *Start();
    /** Writes a Config.ini item of [小窗口位置] (UTF-8 key and value). */
    void Write_Config(const char *key, const char *value);
    std::string Read_Config(const char *key, const char *default_value = "");

    /** The main menu's item with this caption (UTF-8), at any depth; a failure when missing. */
    QAction *Menu_Item(const char *caption);

    std::unique_ptr<Temp_Program> m_program;
    std::vector<int> m_exits;
};

// The main window started with every tool window plugged in, as the program starts it.
class Wiring_Fixture : public Main_Window_Fixture
{
protected:
    void SetUp() override;
};
