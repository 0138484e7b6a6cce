/*
 * Runs settings tests in a child of this same executable under dbus-run-session, with HOME and the
 * XDG folders pointed into a fresh temporary tree. The parent's test calls
 * Expect_Child_Tests_Pass. The child recognises itself by a marker variable holding its
 * configuration folder, and calls Are_Private before it changes any setting. Dconf runs the dconf
 * command and returns its trimmed standard output.
 */
#include "Private_Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Private_Settings {

namespace {

// Marks the child; set to its private configuration folder.
constexpr const char *Child_Marker = "ZANTO_TEST_PRIVATE_SETTINGS";

} // namespace

bool In_Child() { return qEnvironmentVariableIsSet(Child_Marker); }

bool Are_Private()
{
    // In a child started below, the marker equals XDG_CONFIG_HOME as the parent set them. A bus
    // address is present only because dbus-run-session sets one, since the inherited address was
    // removed.
    return In_Child() && qgetenv("XDG_CONFIG_HOME") == qgetenv(Child_Marker) &&
           !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

void Expect_Child_Tests_Pass(const char *filter, int passed)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QDir folders(root.path());
    for (const char *name : {"home", "config", "data", "cache", "runtime"})
        ASSERT_TRUE(folders.mkpath(name));
    // Owner-only access, as XDG_RUNTIME_DIR is expected to have.
    QFile::setPermissions(folders.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The bus starts the settings service with the bus's own environment, so the private
    // folders are set before the bus starts.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without the inherited address the child cannot reach the user's session bus, only the one
    // dbus-run-session starts.
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.insert("HOME", folders.filePath("home"));
    environment.insert("XDG_CONFIG_HOME", folders.filePath("config"));
    environment.insert("XDG_DATA_HOME", folders.filePath("data"));
    environment.insert("XDG_CACHE_HOME", folders.filePath("cache"));
    environment.insert("XDG_RUNTIME_DIR", folders.filePath("runtime"));
    environment.insert(Child_Marker, folders.filePath("config"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("dbus-run-session",
                {"--", QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted()) << "dbus-run-session is missing";
    // The whole child run may take up to five minutes; a longer run fails the test here.
    ASSERT_TRUE(child.waitForFinished(300000));
    QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // Counting passed tests catches a filter that matched fewer tests than expected, which would
    // still exit with 0.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] %1 tests").arg(passed))) << output.toStdString();
    // The database file only appears if the settings service wrote into the private configuration
    // folder.
    EXPECT_TRUE(QFile::exists(folders.filePath("config/dconf/user"))) << "the private database was used";
}

std::string Dconf(const QStringList &arguments)
{
    QProcess process;
    process.start("dconf", arguments);
    // Uses QProcess's default wait of 30 s; output read after a timeout may be partial.
    process.waitForFinished();
    return process.readAllStandardOutput().trimmed().toStdString();
}

} // namespace Private_Settings
