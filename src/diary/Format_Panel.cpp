/*
 * Builds the tools column beside the diary editor: push buttons from the Tools table, a font-size
 * combo, a grid of colour swatches and a context menu for the editor. Each button either emits
 * Save_Requested, undoes in the editor, or hands its operation number to Rich_Text_Tools for the
 * editor given at construction. Swatches apply their colour to the selection the same way. The
 * menu reuses the buttons by clicking the one with the same caption, so the buttons must exist
 * before Build_Menu runs.
 */
#include "diary/Format_Panel.h"

#include "diary/Rich_Text_Tools.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"

#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>

namespace {

using Rich_Text_Tools::Operation;

// Build_Buttons reserves operation 0 for save and -1 for undo, so no Operation value used here may
// equal either.
struct Tool
{
    const char *name;
    const char *caption;
    int operation; // 0: save, -1: undo
};

constexpr Tool Tools[] = {
    {"按钮_保存日记", "保存日记", 0},
    {"按钮_撤消", "撤消", -1},
    {"按钮_剪切", "剪切", Operation::Cut},
    {"按钮_复制", "复制", Operation::Copy},
    {"按钮_粘贴", "粘贴", Operation::Paste},
    {"按钮_正常", "正常", Operation::Plain},
    {"按钮_粗体", "粗体", Operation::Bold},
    {"按钮_斜体", "斜体", Operation::Italic},
    {"按钮_下划线", "下划线", Operation::Underline},
    {"按钮_居左", "居左", Operation::Align_Left},
    {"按钮_居中", "居中", Operation::Align_Center},
    {"按钮_居右", "居右", Operation::Align_Right},
};

struct Swatch
{
    const char *name;
    QColor color;
};

// Five rows: 黑 红 黄; 蓝 绿 橙; 青 紫; 深灰 红褐 深绿; 深紫 褐绿.
constexpr int Swatch_Rows[] = {3, 3, 2, 3, 2};
// Entries are listed row by row. Build_Swatches walks them with a running index, so the sum of
// Swatch_Rows (13) must equal the number of entries.
const Swatch Swatches[] = {
    {"标签_颜色_黑", QColor(0, 0, 0)},       {"标签_颜色_红", QColor(255, 0, 0)},
    {"标签_颜色_黄", QColor(255, 255, 0)},   {"标签_颜色_蓝", QColor(0, 0, 255)},
    {"标签_颜色_绿", QColor(0, 255, 0)},     {"标签_颜色_橙", QColor(255, 128, 0)},
    {"标签_颜色_青", QColor(0, 202, 202)},   {"标签_颜色_紫", QColor(144, 0, 255)},
    {"标签_颜色_深灰", QColor(96, 96, 96)},  {"标签_颜色_红褐", QColor(128, 0, 0)},
    {"标签_颜色_深绿", QColor(0, 128, 0)},   {"标签_颜色_深紫", QColor(128, 0, 128)},
    {"标签_颜色_褐绿", QColor(128, 128, 0)},
};

// Item 0 is the caption the combo returns to after each choice. Items for which Size_Of_Item gives
// no size, such as the separators, change nothing.
constexpr const char *Size_Items[] = {"字号", "----", "常规", "中号", "大号", "----", "6",  "8",  "9",
                                      "12",   "16",   "20",   "28",   "36",   "40",   "48", "72", "----"};

} // namespace

// A 16 by 16 box filled with its colour that emits Pressed on a left click.
Color_Swatch::Color_Swatch(QWidget *parent, const char *name, QColor color, QPoint place)
    : QLabel(parent)
    , m_color(color)
{
    setObjectName(QString::fromUtf8(name));
    setGeometry(QRect(place, QSize(16, 16)));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    setFrameShape(QFrame::Box);
    setCursor(Qt::PointingHandCursor);
}

void Color_Swatch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT Pressed();
    event->accept(); // a press on a swatch never drags the window
}

Format_Panel::Format_Panel(QWidget *parent, QTextEdit *editor)
    : QFrame(parent)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("外形框_背景1"));
    // The panel fills the 57 pixel strip from 245 to 301, just left of the editor at 303.
    setGeometry(245, 115, 57, 343);
    setMouseTracking(true);
    Build_Buttons();
    Build_Swatches();
    Build_Menu();
    // The custom policy replaces QTextEdit's own context menu with 日记编辑菜单.
    m_editor->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_editor, &QWidget::customContextMenuRequested, this, &Format_Panel::On_Editor_Right_Button_Down);
}

void Format_Panel::Build_Buttons()
{
    // Buttons are 18 high at a 19 pixel step from top 2: twelve tools leave top at 230, the combo
    // sits at 232 to 252, and the swatches start at 254.
    int top = 2;
    for (const Tool &tool : Tools) {
        auto *button = Controls::Make<QPushButton>(this, tool.name, 2, top, 53, 18);
        button->setText(QString::fromUtf8(tool.caption));
        // NoFocus keeps the editor's focus and selection when a tool is clicked, so the tool acts
        // on that selection.
        button->setFocusPolicy(Qt::NoFocus);
        top += 19;
        int operation = tool.operation;
        if (operation == 0) {
            按钮_保存日记 = button;
            connect(button, &QPushButton::clicked, this, &Format_Panel::Save_Requested);
        } else if (operation == -1) {
            connect(button, &QPushButton::clicked, this, &Format_Panel::On_Undo_Click);
        } else {
            connect(button, &QPushButton::clicked, this,
                    [this, operation] { Rich_Text_Tools::Apply_Text_Format(*m_editor, operation); });
        }
    }
    组合框_字号大小 = Controls::Make<QComboBox>(this, "组合框_字号大小", 2, top + 2, 53, 20);
    for (const char *item : Size_Items)
        组合框_字号大小->addItem(QString::fromUtf8(item));
    组合框_字号大小->setFocusPolicy(Qt::NoFocus);
    connect(组合框_字号大小, &QComboBox::activated, this, &Format_Panel::On_Font_Size_Selected);
}

void Format_Panel::Build_Swatches()
{
    // Swatches sit at x = 3 + 17 * column, 16 wide with a 1 pixel gap, and rows 17 apart. The
    // fifth row starts at 322 and ends at 338, inside the panel's height of 343.
    int index = 0, top = 254;
    for (int row_size : Swatch_Rows) {
        for (int column = 0; column < row_size; ++column, ++index) {
            const Swatch &swatch = Swatches[index];
            auto *label = new Color_Swatch(this, swatch.name, swatch.color, QPoint(3 + 17 * column, top));
            connect(label, &Color_Swatch::Pressed, this, [this, label] { Apply_Swatch_Color_To_Selection(label); });
        }
        top += 17;
    }
}

// The menu's items run the handlers of the buttons with the same captions.
void Format_Panel::Build_Menu()
{
    日记编辑菜单 = new QMenu(this);
    日记编辑菜单->setObjectName(QStringLiteral("日记编辑菜单"));
    for (const char *caption : {"保存日记", "-", "撤消", "剪切", "复制", "粘贴", "-", "正常", "粗体", "斜体", "下划线",
                                "-", "居左", "居中", "居右"}) {
        if (std::string_view(caption) == "-") {
            日记编辑菜单->addSeparator();
            continue;
        }
        QAction *item = 日记编辑菜单->addAction(QString::fromUtf8(caption));
        // Each menu caption is matched against Tools, and the action is wired to that button's
        // click, so the menu runs the exact handler of the button, save included. A caption with
        // no matching tool gets no connection.
        for (const Tool &tool : Tools)
            if (std::string_view(tool.caption) == caption)
                connect(item, &QAction::triggered, findChild<QPushButton *>(QString::fromUtf8(tool.name)),
                        &QPushButton::click);
    }
}

void Format_Panel::On_Undo_Click()
{
    // Focus goes back to the editor, so typing continues after the undo.
    m_editor->undo();
    m_editor->setFocus();
}

void Format_Panel::On_Font_Size_Selected(int index)
{
    std::string item = Codec::From_Unicode(组合框_字号大小->itemText(index));
    if (std::optional<int> size = Rich_Text_Tools::Size_Of_Item(item))
        Rich_Text_Tools::Set_Selection_Font_Size(*m_editor, *size);
    // The combo returns to its caption item, so it never shows the last size chosen.
    组合框_字号大小->setCurrentIndex(0);
}

void Format_Panel::Apply_Swatch_Color_To_Selection(const Color_Swatch *swatch)
{
    Rich_Text_Tools::Apply_Color(*m_editor, swatch->Color());
}

// The menu opens at the requested point, mapped to screen coordinates through the editor.
void Format_Panel::On_Editor_Right_Button_Down(const QPoint &at) { 日记编辑菜单->popup(m_editor->mapToGlobal(at)); }
