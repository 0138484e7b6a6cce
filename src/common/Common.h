#pragma once

#include <string>
#include <string_view>

// Routines shared by windows of several subsystems.
namespace Common {

/** The sections of Config.ini by number (0 also names [小窗口位置]; any other number none). */
enum Config_Section { Mini_Window_Section = 1, Account_Section = 2, Weather_Section = 3 };

/** A Config.ini item; section 0 or 1 [小窗口位置], 2 [帐号设置], 3 [天气预报设置]; others read "". */
std::string Read_Config_Item(int section, std::string_view key, std::string_view default_value);

/** Writes a Config.ini item (an empty value is stored); unknown sections write nothing. */
void Write_Config_Item(int section, std::string_view key, std::string_view value);

/** Replaces every find (A-Z case folded) with replacement, scanning on after each replacement. */
std::string Replace_All_Ignore_Case(std::string_view text, std::string_view find, std::string_view replacement);

} // namespace Common
