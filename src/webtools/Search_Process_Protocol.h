#pragma once

// What the program and its search process say to each other, one line each way: the program
// writes to the search process's input, the search process answers on its output. The end of its
// input closes the search window and so ends the search process (also when the program dies).
namespace Search_Protocol {

inline constexpr const char *Program_Name = "zanto-search";
/** Program to search process: bring the window to the front. */
inline constexpr const char *Bring_To_Front = "front\n";
/** Search process to program: the window is shown. */
inline constexpr const char *Shown = "shown\n";

} // namespace Search_Protocol
