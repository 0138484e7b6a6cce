#pragma once

#include "netdisk/Store_Mail.h"

#include <QListWidget>

#include <functional>
#include <string>
#include <string_view>

/** The list picture of a file name by the text after its last dot (0 audio and video, 1 text
 *  documents, 2 images, 3 programs, 4 archives, 5 any other). */
int File_Picture(std::string_view name);

// The file list of the network disk: large pictures, several rows selectable, each row the
// file name with its mail number as value; a local file dropped on it is handed on.
class Disk_File_List final : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Disk_File_List)

public:
    explicit Disk_File_List(QWidget *parent);

    /** One row per file, in the order given. */
    void Show_Files(const std::vector<Disk_File_Record> &files);
    /** The mail number of a row. */
    static int Mail_Number(const QListWidgetItem *row);
    /** The mail numbers of the selected rows, in the order the list reports them. */
    std::vector<int> Selected_Mail_Numbers() const;

    /** Where a dropped file's path (GBK) goes. */
    std::function<void(const std::string &path)> on_file_dropped;
    /** Where a right button press goes (global position). */
    std::function<void(QPoint)> on_right_button_down;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
