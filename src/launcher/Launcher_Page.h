#pragma once

#include <QWidget>

class QFrame;
class QToolButton;
class QTreeWidget;

// The main window's two launcher pages. The quick-start page (page 1): its four command buttons
// over the quick-start catalog tree. The common-tools page (page 2): its frame, the settings
// button and the common-tools catalog tree. Each is shown and hidden as a whole; the window
// sets its height and learns when its settings button is clicked.
class Launcher_Page final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Launcher_Page)

public:
    enum Kind { Quick_Start, Common_Tools };

    Launcher_Page(Kind kind, QWidget *window);

    QTreeWidget *Tree() const { return m_tree; }
    /** The common-tools page's frame; nullptr on the quick-start page. */
    QFrame *Frame() const { return m_frame; }
    /** Heights of the tree and of the frame; the page grows or shrinks with them. */
    void Set_Tree_Height(int height);
    void Set_Frame_Height(int height);

Q_SIGNALS:
    /** 按钮_项目设置 or 按钮_常用工具设置: the window opens the catalog editor. */
    void Settings_Clicked();

private:
    void Build_Quick_Start();
    void Build_Common_Tools();
    void Fit_To_Children();

    QTreeWidget *m_tree = nullptr;
    QFrame *m_frame = nullptr;
};
