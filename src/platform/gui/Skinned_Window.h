#pragma once

#include "platform/gui/Runtime_Window.h"

#include <QImage>

class Picture_Button;

/** Cuts the widget's shape from picture, scaled to its size: the white (0xFFFFFF) around the
 *  picture's outline is cut away; white drawn inside it (a caption) stays part of the window. */
void Shape_From_Picture(QWidget *widget, const QImage &picture);

// A frameless window drawn from a picture, shaped from its outline (the white around it cut
// away), dragged from anywhere, with its own minimise and close picture buttons.
class Skinned_Window : public Runtime_Window
{
    Q_OBJECT

public:
    explicit Skinned_Window(QWidget *parent = nullptr);

    /** Sets the background picture; the window takes its size and shape. */
    void Set_Skin(const QImage &picture);
    const QImage &Skin() const { return m_skin; }

    Picture_Button *Close_Button() const { return 图形按钮_关闭窗口; }
    Picture_Button *Minimise_Button() const { return 图形按钮_最小化; }
    /** Places the two picture buttons (window coordinates). */
    void Place_Title_Buttons(const QRect &minimise, const QRect &close);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    /** The close button's click; destroys the window unless a window says otherwise. */
    virtual void On_Close_Button_Click();
    virtual void On_Minimise_Button_Click();

private:
    QImage m_skin;
    Picture_Button *图形按钮_关闭窗口;
    Picture_Button *图形按钮_最小化;
};
