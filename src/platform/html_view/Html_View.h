#pragma once

#include <QUrl>
#include <QWidget>

#include <string>
#include <string_view>

class Html_Engine;

// An embedded web browser. The browser engine is loaded into the process when the first view is
// created, so a program that never shows one never pays for it. Pages never reach the program:
// no bridge object, no local files for remote pages, pop-ups become ordinary navigations, and
// saving goes through the save dialog only.
class Html_View : public QWidget
{
    Q_OBJECT

public:
    enum Command { Forward = 0, Back = 1, Home = 2, Refresh = 4, Stop = 5, Save = 6 };

    explicit Html_View(QWidget *parent = nullptr);
    ~Html_View() override;

    /** Whether the engine runs (false when its library could not be loaded). */
    bool Is_Running() const { return m_engine != nullptr; }

    /** Opens the address (GBK bytes, sent as they stand; see Web_Address). */
    void Navigate(std::string_view address);
    void Run_Command(int command);
    /** The browser's status text (GBK); "完毕" while idle. */
    std::string Status_Text() const;
    QUrl Address() const;

Q_SIGNALS:
    void Status_Changed();
    void Load_Finished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString Ask_Save_Path(const QString &suggested_path);

    Html_Engine *m_engine = nullptr; // its widget is our child
};
