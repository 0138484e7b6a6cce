// The window's controls at their design geometry, their pictures, and the layout anchors that
// keep their distances to the window's right and bottom edges when it is resized.
#include "sysutils/Database_Browser_Window.h"

#include "common/Process_State.h"
#include "platform/gui/Controls.h"
#include "sysutils/Record_Grid_Model.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

namespace {

using Property = Database_Browser_Window::Anchor_Property;

// Reads the control's current position or size for the property; the final 0 is reached only for a
// value outside the four enumerators.
int Value(const QWidget *control, Property property)
{
    switch (property) {
    case Property::Left: return control->x();
    case Property::Top: return control->y();
    case Property::Width: return control->width();
    case Property::Height: return control->height();
    }
    return 0;
}

// moveLeft and moveTop shift the rectangle while keeping its size, whereas setWidth and setHeight
// keep the top-left corner and move only the right or bottom edge; the result is applied in one
// setGeometry call.
void Set_Value(QWidget *control, Property property, int value)
{
    QRect r = control->geometry();
    switch (property) {
    case Property::Left: r.moveLeft(value); break;
    case Property::Top: r.moveTop(value); break;
    case Property::Width: r.setWidth(value); break;
    case Property::Height: r.setHeight(value); break;
    }
    control->setGeometry(r);
}

// Left and Width are measured against the window's width, and Top and Height against its height;
// this is the dimension each anchor distance is taken from.
int Dimension(const QWidget *window, Property property)
{
    return property == Property::Left || property == Property::Width ? window->width() : window->height();
}

// Buttons all share a 12x12 standard style icon and the 宋体 9-point font; the caption is read as
// UTF-8.
QPushButton *Extended_Button(QWidget *parent, const char *name, const char *caption, QStyle::StandardPixmap icon,
                             QRect geometry)
{
    auto *button = Controls::Make<QPushButton>(parent, name, geometry.x(), geometry.y(), geometry.width(),
                                               geometry.height());
    button->setText(QString::fromUtf8(caption));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(12, 12));
    button->setFont(QFont(QStringLiteral("宋体"), 9));
    return button;
}

// Vertical centring is always added to the horizontal alignment the caller passes.
QLabel *Header_Label(QWidget *parent, const char *name, const char *caption, QRect geometry, Qt::Alignment align)
{
    auto *label = Controls::Make<QLabel>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    label->setText(QString::fromUtf8(caption));
    label->setAlignment(align | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #E8F0FB, "
                                        "stop:1 #B9CDEB); color: #1F3B66;"));
    return label;
}

// The style sheet uses an object-name selector, so the background and border apply to this frame
// only and are not inherited by widgets placed inside it.
QFrame *Panel(QWidget *parent, const char *name, QRect geometry)
{
    auto *frame = Controls::Make<QFrame>(parent, name, geometry.x(), geometry.y(), geometry.width(), geometry.height());
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: #F3F6FB; border: 1px solid #B9CDEB; }")
                             .arg(frame->objectName()));
    return frame;
}

/** Tree pictures (14 x 16): 0 a table, 1 the database file, 2 a selected table. */
QPixmap Tree_Picture(int kind)
{
    QPixmap pixmap(14, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Kind 1 draws the file picture and returns early. Every other kind draws the table grid, and
    // only kind 2 gets the yellow fill, so any unknown kind looks like kind 0.
    if (kind == 1) {
        painter.setPen(QColor(0x6B, 0x4A, 0x12));
        painter.setBrush(QColor(0xF2, 0xC2, 0x4E));
        painter.drawRect(2, 4, 10, 10);
        painter.drawEllipse(2, 1, 10, 5);
        return pixmap;
    }
    painter.setPen(QColor(0x2F, 0x55, 0x8F));
    painter.setBrush(kind == 2 ? QColor(0xFF, 0xD8, 0x4A) : QColor(0xFF, 0xFF, 0xFF));
    painter.drawRect(1, 2, 11, 11);
    painter.drawLine(1, 5, 12, 5);
    painter.drawLine(5, 5, 5, 13);
    return pixmap;
}

} // namespace

// Pairs a control with the property that follows the window. An anchor's position in
// Layout_Anchors is its index into m_anchor_distances.
struct Database_Browser_Window::Anchor
{
    QWidget *control;
    Anchor_Property property;
};

// Adding the kind-2 picture in QIcon::Selected mode makes a table item switch to the yellow
// picture while it is selected in the tree.
QIcon Database_Browser_Window::Table_Icon()
{
    QIcon icon(Tree_Picture(0));
    icon.addPixmap(Tree_Picture(2), QIcon::Selected);
    return icon;
}

QIcon Database_Browser_Window::File_Icon()
{
    return QIcon(Tree_Picture(1));
}

void Database_Browser_Window::Build_Controls()
{
    标签_标题 = Header_Label(this, "标签_标题", "字段名:", {-1, 0, 258, 32}, Qt::AlignRight);
    标签_标题背景 = Header_Label(this, "标签_标题背景", "                        关键字:", {255, 0, 404, 32},
                                 Qt::AlignLeft);
    // The caption's 24 leading blanks place it just before the keyword box in a font of fixed
    // pitch with blanks 6 pixels wide.
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(10);
    标签_标题背景->setFont(fixed);
    // The combo box, keyword box and find button lie on top of the two header labels, which span y
    // 0 to 32.
    组合框_字段显示 = Controls::Make<QComboBox>(this, "组合框_字段显示", 261, 5, 124, 20);
    编辑框_关键字 = Controls::Make<QLineEdit>(this, "编辑框_关键字", 447, 6, 124, 20);
    按钮_查找关键字 = Extended_Button(this, "按钮_查找关键字", "查 找", QStyle::SP_FileDialogContentsView,
                                      {578, 6, 68, 19});
    // The open and close buttons and the tree are parented to the window, not to this panel, so
    // their coordinates are window coordinates chosen to sit inside the panel's rectangle.
    外形框_背景1 = Panel(this, "外形框_背景1", {2, 34, 183, 408});
    按钮_打开数据库 = Extended_Button(this, "按钮_打开数据库", "打开数据库", QStyle::SP_DialogOpenButton,
                                      {4, 36, 94, 22});
    按钮_关闭数据库 = Extended_Button(this, "按钮_关闭数据库", "关闭", QStyle::SP_DialogCloseButton, {99, 36, 84, 22});
    树型框_表显示 = Controls::Make<QTreeWidget>(this, "树型框_表显示", 4, 59, 179, 380);
    树型框_表显示->setHeaderHidden(true);
    树型框_表显示->setIconSize(QSize(14, 16));
    外形框_背景2 = Panel(this, "外形框_背景2", {187, 34, 465, 408});
    // Must run after 外形框_背景2 exists, because the record area's controls are parented to it and
    // positioned relative to it. It also needs m_grid_model to be set already, since the grid is
    // given that model.
    Build_Record_Area();
    标签_日期说明 = Controls::Make<QLabel>(this, "标签_日期说明", -5, 444, 673, 24);
}

void Database_Browser_Window::Build_Record_Area()
{
    QWidget *area = 外形框_背景2;
    列表框_字段显示 = Controls::Make<QTableView>(area, "列表框_字段显示", 2, 2, 461, 238);
    列表框_字段显示->setModel(m_grid_model);
    // The settings below give the grid one whole-row selection and no editing; rows are a fixed 20
    // pixels high.
    列表框_字段显示->setSelectionBehavior(QAbstractItemView::SelectRows);
    列表框_字段显示->setSelectionMode(QAbstractItemView::SingleSelection);
    列表框_字段显示->setEditTriggers(QAbstractItemView::NoEditTriggers);
    列表框_字段显示->setShowGrid(false);
    列表框_字段显示->setWordWrap(false);
    列表框_字段显示->verticalHeader()->hide();
    列表框_字段显示->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    列表框_字段显示->verticalHeader()->setDefaultSectionSize(20);
    列表框_字段显示->horizontalHeader()->setDefaultSectionSize(100);
    列表框_字段显示->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    列表框_字段显示->horizontalHeader()->setHighlightSections(false);

    // The strip of move and export buttons starts at y 241, just under the grid, which ends at 2 +
    // 238 = 240.
    外形框_记录位置 = Panel(area, "外形框_记录位置", {2, 241, 461, 24});
    QWidget *strip = 外形框_记录位置;
    按钮_记录_首记录 = Extended_Button(strip, "按钮_记录_首记录", "首记录", QStyle::SP_MediaSkipBackward, {2, 2, 63, 20});
    按钮_记录_上一条 = Extended_Button(strip, "按钮_记录_上一条", "上一条", QStyle::SP_MediaSeekBackward, {66, 2, 63, 20});
    按钮_记录_下一条 = Extended_Button(strip, "按钮_记录_下一条", "下一条", QStyle::SP_MediaSeekForward, {130, 2, 63, 20});
    按钮_记录_尾记录 = Extended_Button(strip, "按钮_记录_尾记录", "尾记录", QStyle::SP_MediaSkipForward, {194, 2, 64, 20});
    按钮_记录_导出单条记录 = Extended_Button(strip, "按钮_记录_导出单条记录", "导出单条记录",
                                             QStyle::SP_DialogSaveButton, {259, 2, 97, 20});
    按钮_记录_导出所有记录 = Extended_Button(strip, "按钮_记录_导出所有记录", "导出所有记录",
                                             QStyle::SP_DialogSaveButton, {357, 2, 102, 20});

    // The field list (x 2 to 258) and the editor (from x 259) share the same top, 266. The modify
    // button starts at 385, just under the editor's bottom at 266 + 118 = 384.
    列表框_记录显示 = Controls::Make<QTreeWidget>(area, "列表框_记录显示", 2, 266, 256, 139);
    列表框_记录显示->setRootIsDecorated(false);
    列表框_记录显示->setHeaderLabels({QStringLiteral("字段"), QStringLiteral("值")});
    列表框_记录显示->setColumnWidth(0, 100);
    列表框_记录显示->setColumnWidth(1, 130);
    编辑框_记录修改 = Controls::Make<QPlainTextEdit>(area, "编辑框_记录修改", 259, 266, 204, 118);
    // Breaking at word boundaries takes quadratic time on a long value without blanks (a memo).
    编辑框_记录修改->setWordWrapMode(QTextOption::WrapAnywhere);
    按钮_修改记录 = Extended_Button(area, "按钮_修改记录", "修  改", QStyle::SP_DialogApplyButton, {259, 385, 205, 20});
}

// Entry k of the anchor distances: the control property that follows a window dimension.
std::vector<Database_Browser_Window::Anchor> Database_Browser_Window::Layout_Anchors() const
{
    // Take_Layout_Anchors and On_Window_Resized both index distances by position in this list, so
    // the order must stay the same between the two calls. Left and Top entries move a control,
    // while Width and Height entries stretch it. 编辑框_记录修改 appears twice, so it both widens and
    // moves down.
    return {{树型框_表显示, Property::Height},  {按钮_修改记录, Property::Width},   {列表框_字段显示, Property::Width},
            {列表框_记录显示, Property::Top},   {编辑框_记录修改, Property::Width}, {编辑框_记录修改, Property::Top},
            {按钮_修改记录, Property::Top},     {按钮_查找关键字, Property::Left},  {外形框_背景2, Property::Width},
            {外形框_背景2, Property::Height},   {标签_日期说明, Property::Width},   {标签_日期说明, Property::Top},
            {标签_标题背景, Property::Width},   {外形框_记录位置, Property::Top},   {外形框_背景1, Property::Height},
            {列表框_字段显示, Property::Height}, {编辑框_关键字, Property::Width}};
}

void Database_Browser_Window::Take_Layout_Anchors()
{
    const std::vector<Anchor> anchors = Layout_Anchors();
    // Example: with the window 660 wide, 外形框_背景2's Width entry stores 660 - 465 = 195. After a
    // resize to 860, On_Window_Resized sets its width to 860 - 195 = 665.
    for (size_t k = 0; k < anchors.size(); ++k)
        m_anchor_distances[k] =
            Dimension(this, anchors[k].property) - Value(anchors[k].control, anchors[k].property);
    // Set only after every distance has been stored, so a resize never reads a partly filled
    // table.
    m_anchors_taken = true;
}

void Database_Browser_Window::On_Window_Resized()
{
    if (!m_anchors_taken) // the window is shown (and sized) before its created handler runs
        return;
    // Every resize sets absolute values from the current window size and the stored distances, so
    // repeated resizes do not build up error.
    const std::vector<Anchor> anchors = Layout_Anchors();
    for (size_t k = 0; k < anchors.size(); ++k)
        Set_Value(anchors[k].control, anchors[k].property,
                  Dimension(this, anchors[k].property) - m_anchor_distances[k]);
}
