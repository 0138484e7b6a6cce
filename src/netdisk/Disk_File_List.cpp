/*
 * Maps file names to picture numbers by extension and shows disk files as an icon list whose rows
 * keep their mail numbers under Qt::UserRole. Show_Files fills the list, and Mail_Number and
 * Selected_Mail_Numbers read the numbers back. Drags are accepted only when they carry a local
 * file, and a drop passes the first such file to on_file_dropped. Right presses go to
 * on_right_button_down after the base class has handled the selection.
 */
#include "netdisk/Disk_File_List.h"

#include "netdisk/Net_Disk_Pictures.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <array>

namespace {

// One picture number and the upper-case extensions that map to it.
struct Picture_Group
{
    int picture;
    std::vector<std::string> extensions;
};

// Searched in order and the first match wins; extensions are upper-cased and trimmed before
// comparing, so entries here must be upper case.
const std::array<Picture_Group, 5> Picture_Groups = {{
    {0, {"MID", "WAV", "MP3", "RM", "RMVB", "WMV", "MPEG", "ASF", "MPG", "M3U", "AVI", "MIDI"}},
    {1, {"TXT", "DOC", "RTF"}},
    {2, {"PSD", "JPG", "JEPG", "GIF", "BMP", "ICO", "PNG", "TIF"}},
    {3, {"EXE"}},
    {4, {"ZIP", "RAR", "7ZIP"}},
}};

// Returned when no group lists the extension, including names without a dot.
const int Other_Picture = 5;

/** The first local file of a drag, as an on-disk path; empty when it carries none. */
QString First_Local_File(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

} // namespace

int File_Picture(std::string_view name)
{
    // Example: "a.b.Mp3 " yields "Mp3 " after the last dot, which becomes "MP3" and gives group 0;
    // "notes" or "file." yields an empty extension, which no group lists, so the result is 5.
    const size_t dot = name.rfind('.');
    const std::string extension =
        dot == std::string_view::npos ? std::string() : Text::Trim(Text::To_Upper_Ascii(name.substr(dot + 1)));
    for (const Picture_Group &group : Picture_Groups)
        for (const std::string &listed : group.extensions)
            if (extension == listed)
                return group.picture;
    return Other_Picture;
}

Disk_File_List::Disk_File_List(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(QStringLiteral("文件显示区"));
    setViewMode(QListView::IconMode);
    setIconSize(QSize(32, 32));
    setGridSize(QSize(96, 72));
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setWordWrap(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    // The viewport must accept drops too, because drag events over the rows are delivered to it.
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void Disk_File_List::Show_Files(const std::vector<Disk_File_Record> &files)
{
    // Clearing deletes the old rows; each new row is added to this list because the list is passed
    // as its parent.
    clear();
    for (const Disk_File_Record &file : files) {
        auto *row = new QListWidgetItem(Net_Disk_Pictures::List_Icon(File_Picture(file.name)),
                                        Codec::To_Unicode(file.name), this);
        row->setData(Qt::UserRole, file.mail_number);
    }
}

// A null row yields 0.
int Disk_File_List::Mail_Number(const QListWidgetItem *row) { return row ? row->data(Qt::UserRole).toInt() : 0; }

std::vector<int> Disk_File_List::Selected_Mail_Numbers() const
{
    std::vector<int> numbers;
    for (const QListWidgetItem *row : selectedItems())
        numbers.push_back(Mail_Number(row));
    return numbers;
}

void Disk_File_List::dragEnterEvent(QDragEnterEvent *event)
{
    if (!First_Local_File(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Disk_File_List::dragMoveEvent(QDragMoveEvent *event)
{
    // Repeats the enter test on every move, so the drop stays allowed while the cursor moves
    // across the list.
    if (!First_Local_File(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Disk_File_List::dropEvent(QDropEvent *event)
{
    const QString path = First_Local_File(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    // Accepted before the callback runs; any further local files in the same drop are ignored.
    event->acceptProposedAction();
    if (on_file_dropped)
        on_file_dropped(Files::From_Native(std::filesystem::path(path.toStdString())));
}

void Disk_File_List::mousePressEvent(QMouseEvent *event)
{
    // The base handler runs first, so the pressed row is already selected when the callback runs.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton && on_right_button_down)
        on_right_button_down(event->globalPosition().toPoint());
}
