/*
 * Builds the transfer panel once and switches what it shows: the constructor makes the title, a
 * background label, the busy picture and three hidden waiting frames at one shared place, and
 * Begin picks the frame to show. The member pointers are what the header's accessors hand out, so
 * callers drive the bars, labels and cancel buttons. The panel starts hidden; Begin shows and
 * raises it, End only hides it.
 */
#include "netdisk/Transfer_Overlay.h"

#include "platform/gui/Busy_Spinner.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Pictures.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Plain-text format keeps the text from being read as rich text; the text arrives as UTF-8 bytes.
QLabel *Text_Label(QWidget *parent, const char *utf8_name, QRect place, const char *utf8_text)
{
    auto *label = Controls::Make<QLabel>(parent, utf8_name, place.x(), place.y(), place.width(), place.height());
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(utf8_text));
    return label;
}

} // namespace

Transfer_Overlay::Transfer_Overlay(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("外型框_背景1"));
    // The panel paints its own background in its palette's Window colour, so the widgets beneath
    // do not show through.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Pictures::Body());
    setPalette(colours);
    setFrameShape(QFrame::StyledPanel);
    标签_等待标题 = Text_Label(this, "标签_等待标题", QRect(9, 10, 625, 31), "正在进行数据传输");
    QFont title = 标签_等待标题->font();
    title.setPixelSize(16);
    title.setBold(true);
    标签_等待标题->setFont(title);
    // This label spans almost the whole panel with its text at the bottom centre; lower() puts it
    // below its siblings so the title, picture and frames are drawn over it.
    标签_更新数据4 = Text_Label(this, "标签_更新数据4", QRect(8, 8, 627, 295), "正在传输网络文件");
    标签_更新数据4->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    标签_更新数据4->lower();
    图片框_上传等待 = Controls::Make<Busy_Spinner>(this, "图片框_上传等待", 75, 127, 72, 64, Busy_Spinner::Transfer());
    Build_Structure_Frame();
    Build_Upload_Frame();
    Build_Download_Frame();
    hide();
}

QFrame *Transfer_Overlay::Make_Waiting_Frame(const char *utf8_name)
{
    // All three waiting frames take this same place, which is why Begin hides the other two before
    // showing one.
    auto *frame = Controls::Make<QFrame>(this, utf8_name, 192, 120, 357, 78);
    frame->setFrameShape(QFrame::Box);
    // A 2-pixel label with a coloured background, drawn as a strip along the frame's bottom edge.
    auto *line = Controls::Make<QLabel>(frame, "", 1, 74, 355, 2);
    line->setStyleSheet(QStringLiteral("background: #2b6cb0"));
    frame->hide();
    return frame;
}

void Transfer_Overlay::Build_Structure_Frame()
{
    传输等待框_取结构数据 = Make_Waiting_Frame("传输等待框_取结构数据");
    Text_Label(传输等待框_取结构数据, "标签_更新数据6", QRect(1, 6, 355, 27), "  正在取得网络U盘结构数据");
    进度条_更新U盘数据 = Controls::Make<QProgressBar>(传输等待框_取结构数据, "进度条_更新U盘数据", 13, 38, 267, 19);
    按钮_取消数据读取 = Controls::Make<QPushButton>(传输等待框_取结构数据, "按钮_取消数据读取", 288, 38, 58, 19);
    按钮_取消数据读取->setText(QStringLiteral("取 消"));
}

void Transfer_Overlay::Build_Upload_Frame()
{
    传输等待框_上传 = Make_Waiting_Frame("传输等待框_上传");
    Text_Label(传输等待框_上传, "标签_更新数据9", QRect(1, 2, 355, 22), "  正在传送文件到 网络U盘  |  请等待...");
    Text_Label(传输等待框_上传, "标签_更新数据5", QRect(1, 24, 355, 22), "  建议您传输较大的文件时分割上传!");
    标签_更新数据2 = Text_Label(传输等待框_上传, "标签_更新数据2", QRect(1, 46, 285, 22), "  当前上传的文件:");
    按钮_取消上传 = Controls::Make<QPushButton>(传输等待框_上传, "按钮_取消上传", 289, 48, 58, 19);
    按钮_取消上传->setText(QStringLiteral("取 消"));
}

void Transfer_Overlay::Build_Download_Frame()
{
    传输等待框_下载 = Make_Waiting_Frame("传输等待框_下载");
    Text_Label(传输等待框_下载, "标签_更新数据10", QRect(1, 1, 175, 27), "  正在下载网络U盘文件到电脑");
    Controls::Make<QLabel>(传输等待框_下载, "标签_更新数据11", 176, 1, 1, 27);
    标签_下载字节 = Text_Label(传输等待框_下载, "标签_下载字节", QRect(176, 1, 180, 27), "");
    进度条_下载进度 = Controls::Make<QProgressBar>(传输等待框_下载, "进度条_下载进度", 13, 38, 274, 19);
    按钮_取消下载 = Controls::Make<QPushButton>(传输等待框_下载, "按钮_取消下载", 289, 37, 58, 19);
    按钮_取消下载->setText(QStringLiteral("取 消"));
}

void Transfer_Overlay::Begin(const QString &title, int kind)
{
    标签_等待标题->setText(title);
    进度条_更新U盘数据->setValue(0);
    进度条_下载进度->setValue(0);
    for (QFrame *frame : {传输等待框_取结构数据, 传输等待框_上传, 传输等待框_下载})
        frame->hide();
    标签_下载字节->clear();
    // A kind outside the three values shows no waiting frame, only the title, picture and panel;
    // the upload file text is not reset here.
    if (kind == Upload)
        传输等待框_上传->show();
    else if (kind == Download)
        传输等待框_下载->show();
    else if (kind == Structure)
        传输等待框_取结构数据->show();
    show();
    // raise() puts the panel over its siblings so it covers them while shown.
    raise();
}

void Transfer_Overlay::End() { hide(); }
