// Handing memory back after a window closes: the pages of mapped font files go, the text drawn
// with those fonts after that stays exactly as before.
#include "app/Memory_Return.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <fstream>
#include <string>

namespace {

/** The resident kB of every mapping of a font file in this process (from /proc/self/smaps). */
long Font_Pages_Kb()
{
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool font = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.find(".ttf") != std::string::npos || line.find(".ttc") != std::string::npos ||
            line.find(".otf") != std::string::npos)
            font = true;
        else if (line.rfind("Rss:", 0) == 0 && font) {
            total += std::stol(line.substr(4));
            font = false;
        } else if (line.find(" r") != std::string::npos && line.find('-') < 16)
            font = false; // the next mapping starts
    }
    return total;
}

QImage Text_Picture(const QString &family)
{
    QImage picture(400, 60, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font(family);
    font.setPixelSize(18);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("数据库浏览器 Abc 123 记录修改"));
    return picture;
}

void Run_Returns()
{
    Memory_Return::Soon();
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(Memory_Return, FontPagesGoBackAndTextDrawsTheSameAfterwards)
{
    const QStringList families = {QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("monospace"),
                                  QStringLiteral("宋体")};
    QList<QImage> before;
    for (const QString &family : families)
        before.append(Text_Picture(family));
    const long mapped = Font_Pages_Kb();
    ASSERT_GT(mapped, 64) << "no font file is mapped: the test draws nothing";

    Run_Returns();
    EXPECT_LT(Font_Pages_Kb(), mapped / 4);

    QFont::cleanup(); // the glyphs are drawn again from the font files, not from Qt's caches
    for (int i = 0; i < families.size(); ++i)
        EXPECT_EQ(Text_Picture(families[i]), before[i]) << families[i].toStdString();
    Run_Returns(); // again while Qt has the faces open
    for (int i = 0; i < families.size(); ++i)
        EXPECT_EQ(Text_Picture(families[i]), before[i]) << families[i].toStdString();
}
