#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// The desktop's applications as a test wants them: the XDG data folders point at a private
// folder that holds a viewer for the CHM help files (and for other_types, a list such as
// "image/png;"), or no application at all (and then PATH holds no program either, so no help
// viewer starts directly), and the system's MIME database.
// The old folders come back after.
class Desktop_Viewers
{
public:
    explicit Desktop_Viewers(bool with_chm_viewer, const QByteArray &other_types = {})
        : m_home(qgetenv("XDG_DATA_HOME"))
        , m_dirs(qgetenv("XDG_DATA_DIRS"))
        , m_path(qgetenv("PATH"))
    {
        QDir(m_folder.path()).mkpath("applications");
        QFile::link("/usr/share/mime", m_folder.path() + "/mime"); // the types of files stay known
        if (with_chm_viewer) {
            QFile entry(m_folder.path() + "/applications/chm-viewer.desktop");
            entry.open(QIODevice::WriteOnly);
            entry.write("[Desktop Entry]\nType=Application\nName=CHM\nExec=true %f\n"
                        "MimeType=application/x-chm;application/vnd.ms-htmlhelp;" +
                        other_types + "\n");
        } else { // nor a help viewer to start directly
            QDir(m_folder.path()).mkpath("bin");
            qputenv("PATH", (m_folder.path() + "/bin").toLocal8Bit());
        }
        qputenv("XDG_DATA_HOME", m_folder.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", m_folder.path().toLocal8Bit());
    }
    ~Desktop_Viewers()
    {
        Restore("XDG_DATA_HOME", m_home);
        Restore("XDG_DATA_DIRS", m_dirs);
        Restore("PATH", m_path);
    }
    Desktop_Viewers(const Desktop_Viewers &) = delete;
    Desktop_Viewers &operator=(const Desktop_Viewers &) = delete;

private:
    static void Restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir m_folder;
    QByteArray m_home;
    QByteArray m_dirs;
    QByteArray m_path;
};
