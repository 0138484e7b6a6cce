#pragma once

#include <QFrame>
#include <QLabel>

class QComboBox;
class QMenu;
class QPushButton;
class QTextEdit;

// A colour swatch: a 16 by 16 label whose background is the colour it applies when pressed.
class Color_Swatch final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Color_Swatch)

public:
    Color_Swatch(QWidget *parent, const char *name, QColor color, QPoint place);
    QColor Color() const { return m_color; }

Q_SIGNALS:
    void Pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};

// The editing tools beside the diary page (外形框_背景1) and the page's pop-up menu 日记编辑菜单.
// Every tool acts on the editor's selection; saving is the window's, asked for by Save_Requested.
class Format_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Format_Panel)

public:
    Format_Panel(QWidget *parent, QTextEdit *editor);

    QPushButton *Save_Button() const { return 按钮_保存日记; }

Q_SIGNALS:
    void Save_Requested();

private:
    void Build_Buttons();
    void Build_Swatches();
    void Build_Menu();
    void On_Undo_Click();
    void On_Font_Size_Selected(int index);
    void Apply_Swatch_Color_To_Selection(const Color_Swatch *swatch);
    void On_Editor_Right_Button_Down(const QPoint &at);

    QTextEdit *m_editor;
    QPushButton *按钮_保存日记 = nullptr;
    QComboBox *组合框_字号大小 = nullptr;
    QMenu *日记编辑菜单 = nullptr;
};
