/*
 * Tests Icon_File. Write packs a QImage into .ico bytes of a given size, and Read unpacks them at
 * a requested size. Executable_Icon takes the first icon group from a Windows program's resources.
 * File_Icon finds a picture for any path, using a desktop entry's Icon key, a program's own icon
 * or the themed icon of the file's type. Inputs come from Filled and from two_icons.exe in the
 * source tree, whose group holds a red 16-pixel and a blue 32-pixel picture, as the assertions
 * show. The tests also cover failure texts, cut-short inputs and pipes that must not block the
 * reader.
 */
#include "platform/icon_file/Icon_File.h"

#include "../support/Temp_Program.h"
#include "platform/core/Files.h"

#include <QIcon>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One square ARGB32 image filled with a single colour.
QImage Filled(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Reads the fixture from the source tree. An empty result is caught by the tests' ASSERT_FALSE
// checks.
std::string Fixture_Executable()
{
    return Files::Read_File(Source_Directory() + "/tests/platform/icon_file/icon_file_corpus/two_icons.exe");
}

TEST(Icon_File, WrittenIconsReadBackAtTheirSize)
{
    for (int size : {16, 32}) {
        SCOPED_TRACE(size);
        QImage picture = Filled(64, QColor(10, 200, 30));
        QPainter painter(&picture);
        // With the Source mode, transparent replaces the pixels. The default blending would draw
        // transparent over green and change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(0, 0, 32, 64, Qt::transparent); // left half see-through
        painter.end();
        // The 64-pixel picture is scaled to size, so (1,1) lies in the transparent left half and
        // (size-2,size-2) in the green right half.
        std::string bytes = Icon_File::Write(picture, size).value_or("");
        // 22 bytes are the 6-byte .ico header plus one 16-byte directory entry, the least a
        // one-picture icon needs.
        ASSERT_GE(bytes.size(), 22u);
        EXPECT_EQ(bytes.substr(0, 4), std::string("\0\0\1\0", 4)) << "an .ico header";
        QImage read = Icon_File::Read(bytes, size);
        ASSERT_EQ(read.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(read.pixel(1, 1)), 0);
        EXPECT_EQ(read.pixel(size - 2, size - 2), qRgba(10, 200, 30, 255));
    }
}

TEST(Icon_File, BytesThatAreNoPictureGiveANullImage)
{
    // The inputs are empty bytes, plain text, a header that claims 5 pictures followed by garbage,
    // and a real icon cut to 30 bytes.
    for (std::string bytes : {std::string(), std::string("hello"), std::string("\0\0\1\0\5\0garbage", 12),
                              Icon_File::Write(Filled(16, Qt::red), 16).value_or("").substr(0, 30)})
        EXPECT_TRUE(Icon_File::Read(bytes, 16).isNull());
}

TEST(Icon_File, WritingFailsWithAReason)
{
    struct Case
    {
        QImage picture;
        int size;
        const char *error;
    } cases[] = {
        {QImage(), 16, "there is no picture"},
        {Filled(16, Qt::red), 0, "an icon is at least 1 pixel a side"},
        {Filled(16, Qt::red), -5, "an icon is at least 1 pixel a side"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        std::string error;
        EXPECT_EQ(Icon_File::Write(c.picture, c.size, &error), std::nullopt);
        EXPECT_EQ(error, c.error);
    }
}

TEST(Icon_File, TheExecutableIconIsItsFirstGroupWithTheClosestPicture)
{
    std::string executable = Fixture_Executable();
    ASSERT_FALSE(executable.empty());
    std::string icon = Icon_File::Executable_Icon(executable).value_or("");
    ASSERT_FALSE(icon.empty());
    // Byte 4 is the low byte of the header's picture count.
    EXPECT_EQ(icon[4], 2) << "both pictures of the group";
    EXPECT_EQ(Icon_File::Read(icon, 16).pixel(8, 8), qRgba(255, 0, 0, 255));
    EXPECT_EQ(Icon_File::Read(icon, 32).pixel(8, 8), qRgba(0, 0, 255, 255));
    // Cuts at 0, 64, 0x200, 0x260 and one byte short. Only the absence of a crash is checked, not
    // the result.
    for (size_t cut : {size_t(0), size_t(64), size_t(0x200), size_t(0x260), executable.size() - 1})
        EXPECT_NO_FATAL_FAILURE(Icon_File::Executable_Icon(executable.substr(0, cut)));
}

TEST(Icon_File, ProgramsWithoutAnIconSayWhy)
{
    const std::string executable = Fixture_Executable();
    ASSERT_FALSE(executable.empty());
    struct Case
    {
        const char *name;
        std::string bytes;
        const char *error;
    } cases[] = {
        {"no program", "MZ not really", "not a Windows program file with resources"},
        {"a Linux program", Files::Read_File("/proc/self/exe"), "not a Windows program file with resources"},
        {"cut before its icon", executable.substr(0, 0x200), "the program has no icon"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Icon_File::Executable_Icon(c.bytes, &error), std::nullopt);
        EXPECT_EQ(error, c.error);
    }
}

TEST(Icon_File, FileIconsComeFromDesktopEntriesAndExecutables)
{
    Temp_Program program;
    program.Write("tool.exe", Fixture_Executable());
    program.Write("pictures/app.ico", Icon_File::Write(Filled(32, Qt::green), 32).value());
    // The action section comes first and has its own Icon key. The icon must come from the
    // [Desktop Entry] group, which points at the green .ico.
    program.Write("app.desktop", "[Desktop Action x]\nIcon=nothing\n[Desktop Entry]\nName=App\nIcon=" +
                                     program.Path("pictures/app.ico") + "\nExec=app\n");
    // At 32 the group's blue picture is chosen, and at 16 the entry's green picture scaled down.
    EXPECT_EQ(Icon_File::File_Icon(program.Path("tool.exe"), 32).pixel(3, 3), qRgba(0, 0, 255, 255));
    EXPECT_EQ(Icon_File::File_Icon(program.Path("app.desktop"), 16).pixel(3, 3), qRgba(0, 255, 0, 255));
    EXPECT_TRUE(Icon_File::File_Icon(program.Path("missing.exe"), 32).isNull());
    ASSERT_EQ(mkfifo(Files::Native_Path(program.Path("pipe")).c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer opens it, and nothing ever writes
    // to this one.
    QImage pipe = Icon_File::File_Icon(program.Path("pipe"), 32); // returns without waiting for a writer
    EXPECT_TRUE(pipe.isNull() || pipe.size() == QSize(32, 32));
    program.Write("empty", "");
    QImage any = Icon_File::File_Icon(program.Path("empty"), 32); // a themed picture or none
    EXPECT_TRUE(any.isNull() || any.size() == QSize(32, 32));
}

TEST(Icon_File, ADesktopEntryWhoseIconIsAPipeGivesNoPictureWithoutWaiting)
{
    Temp_Program program;
    ASSERT_EQ(mkfifo(Files::Native_Path(program.Path("icon-pipe")).c_str(), 0600), 0);
    program.Write("piped.desktop", "[Desktop Entry]\nName=P\nIcon=" + program.Path("icon-pipe") + "\n");
    // An eager writer: the moment a reader opens the pipe, it gets a red icon. A reader that
    // refuses pipes shows none; one that waits on the pipe shows red.
    std::atomic<bool> reader_done = false;
    // Opening a FIFO write-only with O_NONBLOCK fails while it has no reader, so the loop spins
    // until File_Icon opens the pipe. It then writes one red icon and stops.
    std::thread writer([&] {
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr); // a reader gone already gives EPIPE here
        const std::string red = Icon_File::Write(Filled(32, Qt::red), 32).value();
        // reader_done is set after File_Icon returns, so the writer stops even if no reader ever
        // opened the pipe.
        while (!reader_done) {
            int fd = ::open(Files::Native_Path(program.Path("icon-pipe")).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) { // no reader yet
                std::this_thread::yield();
                continue;
            }
            [[maybe_unused]] const ssize_t written = ::write(fd, red.data(), red.size());
            ::close(fd);
            return;
        }
    });
    QImage shown = Icon_File::File_Icon(program.Path("piped.desktop"), 32);
    reader_done = true;
    writer.join();
    // Red appears only if File_Icon waited on the pipe and read it.
    EXPECT_TRUE(shown.isNull() || shown.pixel(16, 16) != qRgba(255, 0, 0, 255));
}

TEST(Icon_File, OtherFilesShowTheirTypesThemedIcon)
{
    Temp_Program program;
    // A private icon theme, so the test does not depend on the desktop's.
    program.Write("icons/test-theme/index.theme", "[Icon Theme]\nName=Test\nDirectories=32x32/mimetypes\n\n"
                                                  "[32x32/mimetypes]\nSize=32\nType=Fixed\nContext=MimeTypes\n");
    QImage generic(32, 32, QImage::Format_ARGB32);
    generic.fill(Qt::magenta);
    // An empty file is written first so its folders exist, because QImage::save does not create
    // them; save then overwrites it.
    program.Write("icons/test-theme/32x32/mimetypes/text-x-generic.png", "");
    ASSERT_TRUE(
        generic.save(QString::fromStdString(program.Path("icons/test-theme/32x32/mimetypes/text-x-generic.png"))));
    program.Write("notes.txt", "plain words\n");
    QStringList paths = QIcon::themeSearchPaths();
    QString theme = QIcon::themeName();
    // The previous theme settings are restored right after File_Icon and before any assertion, so
    // a failed ASSERT cannot leave the test theme set.
    QIcon::setThemeSearchPaths({QString::fromStdString(program.Path("icons"))});
    QIcon::setThemeName(QStringLiteral("test-theme"));
    QImage shown = Icon_File::File_Icon(program.Path("notes.txt"), 16);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(paths);
    ASSERT_EQ(shown.size(), QSize(16, 16));
    // The 32-pixel magenta icon is scaled to 16, so its centre pixel is still magenta.
    EXPECT_EQ(shown.pixel(8, 8), qRgba(255, 0, 255, 255));
}

} // namespace
