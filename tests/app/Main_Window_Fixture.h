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
class Main_Window_Fixture : public ::testing::Test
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

    template <class T>
    T *Control(const char *name) const
    {
        return Find_Control<T>(m_window, name);
    }

    std::unique_ptr<Temp_Program> m_program;
    Main_Window *m_window = nullptr;
    std::vector<int> m_exits;
};
