#pragma once

#include <string>

class QWidget;

// Opening a help file (compiled HTML help): through the desktop, and when the desktop has no
// application for it or its opener fails, through the help viewer installed with the program.
namespace Help_File {

/**
 * Opens the help file (GBK path) without waiting. When neither the desktop nor the viewer shows it,
 * a warning box titled "无法打开帮助" shows failure_text over parent (or over no window once parent
 * is gone). A missing file opens nothing and says nothing.
 */
void Open(const std::string &path, const std::string &failure_text, QWidget *parent);

} // namespace Help_File
