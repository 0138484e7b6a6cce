#pragma once

#include <QPoint>
#include <QWidget>

// The base of every window: created and destroy handlers, state (normal or minimised),
// always on top, drag anywhere. Windows are loaded and destroyed through Windows.h.
class Runtime_Window : public QWidget
{
    Q_OBJECT

public:
    explicit Runtime_Window(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Runtime_Window() override;

    /** Runs the destroy handler (once) and removes the window. */
    void Destroy();
    bool Is_Destroyed() const { return m_destroyed; }

    bool Is_Minimised() const { return m_minimised; }
    /** Minimised or normal; minimising reports a move. */
    virtual void Set_Minimised(bool minimised);
    bool Is_Always_On_Top() const;
    void Set_Always_On_Top(bool on);
    /** Shown, not minimised, raised above the other windows and active (where the window manager allows). */
    void Bring_To_Front();
    void Set_Drag_Anywhere(bool on) { m_drag_anywhere = on; }

    /** Called by Windows::Load after the window is shown. */
    void Run_Created_Handler();

Q_SIGNALS:
    /** After the destroy handler ran. */
    void Window_Destroyed();

protected:
    virtual void On_Window_Created() { }
    virtual void On_Window_Destroy() { }
    virtual void On_Window_Moved() { }
    virtual void On_Window_Resized() { }

    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    /** A window opened from this one stays above it when this one comes to the front; returns the
     * last one raised, if any. */
    QWidget *Raise_Owned_Windows();

    bool m_destroyed = false;
    bool m_minimised = false;
    bool m_drag_anywhere = false;
    bool m_dragging = false;
    QPoint m_drag_offset;
};
