#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// The contract between Html_View and the engine module, the one library that links the browser
// engine. The module is loaded into the process when the first view starts, never before.
class Html_Engine
{
public:
    struct Notices
    {
        std::function<void()> status_changed;
        std::function<void()> load_finished;
        /** Where to save the shown page or a download (suggested path given); "" refuses it. */
        std::function<QString(const QString &suggested_path)> ask_save_path;
    };

    virtual ~Html_Engine() = default;
    virtual QWidget *Widget() = 0;
    virtual void Navigate(const QUrl &address) = 0;
    /** 0 forward, 1 back, 2 home page, 4 refresh, 5 stop, 6 save the shown page. */
    virtual void Run_Command(int command) = 0;
    /** The browser's own status text; "完毕" while idle. */
    virtual QString Status_Text() const = 0;
    virtual QUrl Address() const = 0;
};

/** The module's one entry point: a new engine view, child of parent, showing about:blank. */
using Create_Html_Engine = Html_Engine *(QWidget *parent, const Html_Engine::Notices &notices);
inline constexpr const char *Create_Html_Engine_Symbol = "Zanto_Create_Html_Engine";

/**
 * The version of this contract, which the module exports as an unsigned under the name below and
 * the view compares before any call. Raise it with every change to this file.
 */
inline constexpr unsigned Html_Engine_Version = 2;
inline constexpr const char *Html_Engine_Version_Symbol = "Zanto_Html_Engine_Version";
