#include "launcher/Icon_Board.h"

#include "platform/icon_file/Icon_File.h"

#include <QPainter>

Icon_Board::Icon_Board(QWidget *parent)
    : QWidget(parent)
{
    Clear();
}

void Icon_Board::Clear()
{
    m_content = QImage(size().expandedTo(QSize(32, 32)), QImage::Format_ARGB32);
    m_content.fill(Qt::transparent);
    update();
}

void Icon_Board::Draw(const QImage &picture, int size)
{
    if (picture.isNull())
        return;
    QPainter painter(&m_content);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, size, size), picture);
    update();
}

void Icon_Board::Draw_Icon_File(std::string_view bytes, int size) { Draw(Icon_File::Read(bytes, size), size); }

std::string Icon_Board::Icon_Bytes(int size) const
{
    return Icon_File::Write(m_content.copy(0, 0, size, size), size).value_or("");
}

void Icon_Board::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, m_content);
}

void Icon_Board::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content.width() < width() || m_content.height() < height()) {
        QImage larger(m_content.size().expandedTo(size()), QImage::Format_ARGB32);
        larger.fill(Qt::transparent);
        QPainter(&larger).drawImage(0, 0, m_content);
        m_content = larger;
    }
}
