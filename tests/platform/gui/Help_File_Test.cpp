#include "platform/gui/Help_File.h"

#include "Desktop_Viewers.h"
#include "Temp_Program.h"
#include "platform/core/Codec.h"
#include "platform/gui/Dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/**
 * A private PATH holding stand-ins for the desktop's opener and the help viewer: each writes its
 * name and arguments to a log; the opener ends with the given status (no opener when it is -1).
 */
class Private_Path
{
public:
    // The old PATH is saved first so the destructor can restore it. With status 0 the opener
    // script only logs and exits 0. With a non-zero status, for example 4, it also writes an error
    // line to stderr and ends with "exit 4".
    Private_Path(int opener_status, bool with_viewer)
        : m_path(qgetenv("PATH"))
    {
        // A negative status writes no opener at all, so no program of that name can be found on
        // the new PATH.
        if (opener_status >= 0)
            Write_Program("gio", "echo \"gio $*\" >> '" + Log_Path() + "'\n" +
                                     (opener_status ? "echo 'no default application for the type' >&2\n" : "") +
                                     "exit " + std::to_string(opener_status) + "\n");
        if (with_viewer)
            Write_Program("xchm", "echo \"xchm $*\" >> '" + Log_Path() + "'\n");
        QFile::link("/bin/true", m_folder.filePath("true")); // the program of the desktop's entry
        // PATH is replaced rather than extended, so only programs in this folder are found by
        // name.
        qputenv("PATH", m_folder.path().toLocal8Bit());
    }
    // Copying is deleted so that two objects cannot both restore the saved PATH.
    ~Private_Path() { qputenv("PATH", m_path); }
    Private_Path(const Private_Path &) = delete;
    Private_Path &operator=(const Private_Path &) = delete;

    std::string Log_Path() const { return m_folder.filePath("log").toStdString(); }
    std::string Log() const
    {
        QFile log(QString::fromStdString(Log_Path()));
        return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : std::string();
    }

private:
    // Prepends the shell line and makes the file executable by its owner, so the script can be run
    // by name through PATH.
    void Write_Program(const char *name, const std::string &body)
    {
        QFile program(m_folder.filePath(name));
        program.open(QIODevice::WriteOnly);
        program.write(("#!/bin/sh\n" + body).c_str());
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The temporary folder is deleted together with the object, which also removes the scripts and
    // the log.
    QTemporaryDir m_folder;
    QByteArray m_path;
};

/** Whether every opener started has ended and been handled. */
bool Openers_Done() { return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(); }

const std::string No_Viewer_Text = "no viewer for the help";

TEST(Help_File, TheDesktopOpensItElseTheViewerElseABoxSaysSo)
{
    // opener_status -1 means no opener exists. box says whether exactly one warning box is
    // expected.
    struct Case
    {
        const char *name;
        bool desktop_entry;
        int opener_status;
        bool viewer;
        const char *log; // who was asked to show the file, in order ("%s" is its path)
        bool box;
    };
    const Case cases[] = {
        {"the desktop opens it", true, 0, true, "gio open %s\n", false},
        {"the opener fails, the viewer shows it", true, 4, true, "gio open %s\nxchm %s\n", false},
        {"the desktop has no opener: the viewer", true, -1, true, "xchm %s\n", false},
        {"no application of the desktop takes it: the viewer", false, 0, true, "xchm %s\n", false},
        {"the opener fails and there is no viewer", true, 4, false, "gio open %s\n", true},
        {"neither an application nor a viewer", false, 0, false, "", true},
    };
    Temp_Program program;
    program.Write(G("帮助 -x.chm"), "ITSF");
    const std::string help = program.Path(G("帮助 -x.chm"));
    const std::string native = Codec::To_Utf8(help);
    Dialog_Script::Enable();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desktop_Viewers entries(c.desktop_entry);
        Private_Path path(c.opener_status, c.viewer);
        // Drains earlier boxes, so the check below sees only the boxes from this case's Open call.
        Dialog_Script::Take_Shown();
        Help_File::Open(help, G("没有能显示帮助的程序"), nullptr);
        std::string expected = c.log;
        // Replaces every %s, so a log that names the file twice, as in the opener-then-viewer
        // case, gets the path twice.
        for (size_t at = expected.find("%s"); at != std::string::npos; at = expected.find("%s"))
            expected.replace(at, 2, native);
        // The opener runs as a separate process and the fallback may start only after it ends. So
        // the wait lasts up to 60 s until the log matches and no QProcess child is left, and on
        // failure it prints the log.
        EXPECT_TRUE(QTest::qWaitFor([&] { return path.Log() == expected && Openers_Done(); }, 60000)) << path.Log();
        std::vector<Dialog_Script::Shown> shown = Dialog_Script::Take_Shown();
        // A box is expected only when nothing could show the file. Its text is the message passed
        // to Open, with a fixed title and the Warning flag.
        if (c.box) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, G("没有能显示帮助的程序"));
            EXPECT_EQ(shown[0].title, G("无法打开帮助"));
            EXPECT_EQ(shown[0].flags, Dialogs::Warning);
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
    // Undoes the Enable call made before the loop.
    Dialog_Script::Enable(false);
}

TEST(Help_File, AMissingFileOpensNothingAndSaysNothing)
{
    Temp_Program program;
    Desktop_Viewers entries(true);
    Private_Path path(0, true);
    Dialog_Script::Enable();
    Help_File::Open(program.Path("missing.chm"), "x", nullptr);
    // Checked right after Open returns: no process was started for a missing file.
    EXPECT_TRUE(Openers_Done());
    QCoreApplication::processEvents();
    EXPECT_EQ(path.Log(), "");
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
    Dialog_Script::Enable(false);
}

} // namespace
