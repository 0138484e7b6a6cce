#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <vector>

// The shell's pictures, drawn by the program in one style (see platform/gui/Pictures.h for the
// colours). Every picture is drawn at the pixel size it is shown at.
namespace App_Pictures {

/** The program and tray icon. */
QIcon Program_Icon();

/** The main window's background (its full design size) and its bottom strip with the grip. */
QImage Main_Background(QSize size);
QPixmap Bottom_Strip(QSize size);

/** Hot button 1..5 of the main window's left edge, normal or selected. */
QPixmap Hot_Button(int number, QSize size, bool selected);

/** The page title band: quick start, or common to pages 2-4. */
QPixmap Quick_Start_Title(QSize size);
QPixmap Common_Title(QSize size);
/** The header picture of page 2, 3 or 4. */
QPixmap Page_Header(int page, QSize size);

/** A tool's picture button on pages 3 and 4: a glyph character and the tool's name. */
QPixmap Tool_Button(const QString &name, const QString &glyph, QSize size, bool hover);

/** Simulated scroll bar: the thumb (normal or pressed) and the track. */
QPixmap Scroll_Thumb(QSize size, bool pressed);
QPixmap Scroll_Track(QSize size);

/** The 15 pictures of the main menu, 16 x 16, numbered from 0. */
std::vector<QPixmap> Menu_Icons();

/** The mini window's background. */
QPixmap Mini_Window(QSize size);

/** The about box (its whole content) and the shared window-shape mask, white cut away. */
QImage About_Box(QSize size);
QImage Shape_Mask(QSize size);

} // namespace App_Pictures
