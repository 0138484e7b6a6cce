#pragma once

#include "Window_Test.h"
#include "platform/core/Files.h"

#include <QByteArray>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Helpers shared by the system utilities' window tests.

/** Sets an environment variable for the guard's lifetime. */
class Environment_Guard
{
public:
    Environment_Guard(const char *name, const QByteArray &value)
        : m_name(name)
        , m_saved(qgetenv(name))
        , m_was_set(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~Environment_Guard() { m_was_set ? qputenv(m_name, m_saved) : qunsetenv(m_name); }
    Environment_Guard(const Environment_Guard &) = delete;
    Environment_Guard &operator=(const Environment_Guard &) = delete;

private:
    const char *m_name;
    QByteArray m_saved;
    bool m_was_set;
};

/** Writes a shell script into folder as an executable program called name. */
inline void Write_Program(const std::string &folder, const std::string &name, const std::string &script)
{
    Files::Create_Folder(folder);
    Files::Write_File(folder + "/" + name, "#!/bin/sh\n" + script);
    QFile::setPermissions(QString::fromStdString(folder + "/" + name), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

/**
 * The desktop's opener as a test sees it: an xdg-open in folder that writes its working folder
 * and its argument, one a line, into log. It uses shell built-ins only, so PATH may hold
 * nothing but the test's own programs.
 */
inline void Write_Recording_Opener(const std::string &folder, const std::string &log)
{
    Write_Program(folder, "xdg-open", "printf '%s\\n%s\\n' \"$PWD\" \"$1\" > '" + log + "'\n");
}

/** What the recording opener wrote, once it wrote both lines (waits up to ten seconds). */
inline std::string Wait_For_Opener(const std::string &log)
{
    for (int waited = 0; waited < 10000; waited += 20) {
        std::string lines = Files::Read_File(log);
        if (std::count(lines.begin(), lines.end(), '\n') >= 2)
            return lines;
        QTest::qWait(20);
    }
    return Files::Read_File(log);
}
