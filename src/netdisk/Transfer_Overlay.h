#pragma once

#include <QFrame>

class Busy_Spinner;
class QLabel;
class QProgressBar;
class QPushButton;

// The panel laid over the tree, the list and the buttons while a transfer runs: its title, the
// busy picture and one of three waiting frames (1 upload, 2 download, 3 structure read).
class Transfer_Overlay final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Transfer_Overlay)

public:
    enum Kind { Upload = 1, Download = 2, Structure = 3 };

    explicit Transfer_Overlay(QWidget *parent);

    /** Title, empty bars and byte text, the frame of the kind shown, the panel shown. */
    void Begin(const QString &title, int kind);
    void End();

    QProgressBar *Structure_Bar() const { return 进度条_更新U盘数据; }
    QProgressBar *Download_Bar() const { return 进度条_下载进度; }
    QLabel *Download_Bytes() const { return 标签_下载字节; }
    QLabel *Upload_File_Text() const { return 标签_更新数据2; }
    QPushButton *Cancel_Structure_Button() const { return 按钮_取消数据读取; }
    QPushButton *Cancel_Download_Button() const { return 按钮_取消下载; }
    QPushButton *Cancel_Upload_Button() const { return 按钮_取消上传; }

private:
    QFrame *Make_Waiting_Frame(const char *utf8_name);
    void Build_Structure_Frame();
    void Build_Upload_Frame();
    void Build_Download_Frame();

    QLabel *标签_等待标题;
    QLabel *标签_更新数据4;
    Busy_Spinner *图片框_上传等待;
    QFrame *传输等待框_取结构数据 = nullptr;
    QFrame *传输等待框_上传 = nullptr;
    QFrame *传输等待框_下载 = nullptr;
    QProgressBar *进度条_更新U盘数据 = nullptr;
    QPushButton *按钮_取消数据读取 = nullptr;
    QLabel *标签_更新数据2 = nullptr;
    QLabel *标签_下载字节 = nullptr;
    QProgressBar *进度条_下载进度 = nullptr;
    QPushButton *按钮_取消下载 = nullptr;
    QPushButton *按钮_取消上传 = nullptr;
};
