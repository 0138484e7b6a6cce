#include "launcher/Icon_Board.h"

#include "platform/icon_file/Icon_File.h"

#include <QPainter>

#include <utility>

namespace {

// A program's icon is read at this size and drawn at the board's.
constexpr int Read_Size = 32;

} // namespace

Icon_Board::Icon_Board(QWidget *parent)
    : QWidget(parent)
{
    Clear();
}

Icon_Board::~Icon_Board() = default;

void Icon_Board::Clear()
{
    m_job.reset();
    m_then = nullptr;
    m_content = QImage(size().expandedTo(QSize(32, 32)), QImage::Format_ARGB32);
    m_content.fill(Qt::transparent);
    update();
}

void Icon_Board::Draw_File_Icon(const std::string &path, int size)
{
    Clear();
    auto job = std::make_unique<Program_Icon_Job>(path, Read_Size);
    // A file with no icon of its own shows its type's picture, looked up here: themed icons are
    // drawn on the UI thread.
    connect(job.get(), &Program_Icon_Job::Read, this, [this, path, size](const QImage &picture, bool own) {
        Icon_Came(own ? picture : Icon_File::File_Icon(path, Read_Size), size);
    });
    m_job = std::move(job);
}

void Icon_Board::Draw_Icon_File(const std::string &icon_name, int size)
{
    Clear();
    auto job = std::make_unique<Icon_File_Job>(icon_name, size);
    connect(job.get(), &Icon_File_Job::Read, this, [this, size](const QImage &picture) { Icon_Came(picture, size); });
    m_job = std::move(job);
}

void Icon_Board::When_Icon_Came(std::function<void()> then)
{
    if (!m_job) {
        then();
        return;
    }
    m_then = std::move(then);
}

void Icon_Board::Icon_Came(const QImage &picture, int size)
{
    // The job ends once it has said what it read; it goes when its signal has returned.
    m_job.release()->deleteLater();
    Draw(picture, size);
    if (auto then = std::exchange(m_then, nullptr))
        then();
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
