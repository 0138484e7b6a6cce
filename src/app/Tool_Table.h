#pragma once

#include "app/Tools.h"

#include <string_view>
#include <vector>

// The tools of the main window's pages 3 and 4, in order, and what opening each one does.
struct Tool_Entry
{
    const char *button;  // picture button's name (UTF-8)
    const char *caption; // the tool's name on its button
    const char *glyph;   // the character of its picture
    int page;            // 3 network tools, 4 computer tools
    int top;
    int width;
    Shell_Link::Tool window;
    int login_target;  // Login_Target set before loading, -1 none
    int calendar_kind; // Calendar_Window.Show_Mode kind, -1 not the calendar
};

const std::vector<Tool_Entry> &Tool_Table();
/** The entry of a picture button, nullptr for another name. */
const Tool_Entry *Find_Tool(std::string_view button);
