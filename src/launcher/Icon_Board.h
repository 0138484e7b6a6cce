#pragma once

#include "launcher/Catalog_Icon_Job.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

// A drawing board that shows an item's icon in its top-left corner and gives it back as the
// bytes of an icon file. An icon is read off the UI thread and drawn when it comes.
class Icon_Board final : public QWidget
{
    Q_OBJECT

public:
    explicit Icon_Board(QWidget *parent = nullptr);
    ~Icon_Board() override;

    /** Empties the board, giving up an icon still being read and what waited for it. */
    void Clear();
    /** Empties the board and draws the picture the desktop shows for the file once it is read. */
    void Draw_File_Icon(const std::string &path, int size);
    /** True while an icon is being read. */
    bool Icon_Pending() const { return m_job != nullptr; }
    /** Runs then once the icon being read is drawn (at once when none is): only the last one asked waits. */
    void When_Icon_Came(std::function<void()> then);
    /** Draws the picture scaled into the square of side size at the top-left; a null picture draws nothing. */
    void Draw(const QImage &picture, int size);
    /** Empties the board and draws the picture of the catalog's icon file once it is read; no picture draws nothing. */
    void Draw_Icon_File(const std::string &icon_name, int size);
    /** The top-left size x size square as the bytes of an .ico file. */
    std::string Icon_Bytes(int size) const;
    const QImage &Content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Icon_Came(const QImage &picture, int size);

    QImage m_content;
    std::unique_ptr<QObject> m_job;
    std::function<void()> m_then;
};
