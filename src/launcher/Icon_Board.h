#pragma once

#include "launcher/Catalog_Icon_Job.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// A drawing board that shows an item's icon in its top-left corner and gives it back as the
// bytes of an icon file. A program's icon is read off the UI thread and drawn when it comes.
class Icon_Board final : public QWidget
{
    Q_OBJECT

public:
    explicit Icon_Board(QWidget *parent = nullptr);
    ~Icon_Board() override;

    /** Empties the board, giving up a program's icon still being read and what waited for it. */
    void Clear();
    /** Empties the board and draws the picture the desktop shows for the file once it is read. */
    void Draw_File_Icon(const std::string &path, int size);
    /** True while a program's icon is being read. */
    bool Icon_Pending() const { return m_job != nullptr; }
    /** Runs then once the icon being read is drawn (at once when none is): only the last one asked waits. */
    void When_Icon_Came(std::function<void()> then);
    /** Draws the picture scaled into the square of side size at the top-left; a null picture draws nothing. */
    void Draw(const QImage &picture, int size);
    /** Draws the picture of an icon file's bytes; bytes that are no picture draw nothing. */
    void Draw_Icon_File(std::string_view bytes, int size);
    /** The top-left size x size square as the bytes of an .ico file. */
    std::string Icon_Bytes(int size) const;
    const QImage &Content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Icon_Read(const QImage &picture, bool own, const std::string &path, int size);

    QImage m_content;
    std::unique_ptr<Program_Icon_Job> m_job;
    std::function<void()> m_then;
};
