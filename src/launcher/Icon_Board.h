#pragma once

#include <QImage>
#include <QWidget>

#include <string>
#include <string_view>

// A drawing board that shows an item's icon in its top-left corner and gives it back as the
// bytes of an icon file.
class Icon_Board final : public QWidget
{
    Q_OBJECT

public:
    explicit Icon_Board(QWidget *parent = nullptr);

    void Clear();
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
    QImage m_content;
};
