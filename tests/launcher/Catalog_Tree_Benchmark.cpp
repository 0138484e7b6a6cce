// Prints how long filling a launcher tree takes for catalogs of 1,000, 10,000 and 100,000 items,
// each with its own icon file, from the load until the tree is filled, and the longest time the
// UI thread went without answering meanwhile (a 1 ms heartbeat measures the gaps); then how
// long the first screen of items takes to draw, the memory the filled tree holds, the same for a
// reload over the filled tree, and how long one command-line lookup takes in them.
#include "../support/Process_Memory.h"
#include "common/Catalog.h"
#include "launcher/Catalog_Tree.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/icon_file/Icon_File.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace {

/** One icon file per item, each of another colour, as the editor stores them: one encoded icon
 *  whose pixels are painted over for each file. */
void Write_Icons(int count)
{
    Files::Create_Folder(Program::Directory() + "/ICON");
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    const std::string icon = Icon_File::Write(picture, 16).value();
    constexpr size_t Pixels = 6 + 16 + 40; // icon header, its one entry, the bitmap header
    for (int i = 0; i < count; ++i) {
        const std::string name = Program::Directory() + "/ICON/" + std::to_string(i) + ".ico";
        if (Files::Exists(name))
            continue;
        std::string own = icon;
        const uint32_t colour = uint32_t(i) * 2654435761u | 0xff000000u;
        for (size_t at = Pixels; at + 4 <= Pixels + 16 * 16 * 4; at += 4)
            own.replace(at, 4, reinterpret_cast<const char *>(&colour), 4);
        std::ofstream(Files::Native_Path(name), std::ios::binary) << own; // no sync: 100,000 files
    }
}

/** The catalog written whole, as the editor would leave it after adding every item. */
void Write_Catalog(const std::string &file, int categories, int items_each)
{
    Write_Icons(categories * items_each);
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<" + G("所有分类") + ">\n";
    for (int c = 0; c < categories; ++c) {
        const std::string category = G("分类") + std::to_string(c);
        xml += "\t<" + category + ">\n";
        for (int i = 0; i < items_each; ++i) {
            const std::string item = G("程序") + std::to_string(i);
            const std::string icon = "ICON/" + std::to_string(c * items_each + i) + ".ico";
            xml += "\t\t<" + item + ">\n\t\t\t<" + G("路径") + ">/usr/bin/program" + std::to_string(i) + "</" +
                   G("路径") + ">\n\t\t\t<" + G("图标") + ">" + icon + "</" + G("图标") + ">\n\t\t</" + item + ">\n";
        }
        xml += "\t</" + category + ">\n";
    }
    xml += "</" + G("所有分类") + ">\n";
    Files::Write_File(file, xml);
}

double Milliseconds(QElapsedTimer &timer)
{
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    return ms;
}

struct Fill_Figures
{
    double fill_ms = 0, longest_stall_ms = 0;
    int heartbeats = 0;
};

/** Loads the catalog into the tree and runs the event loop until it is filled, a heartbeat beside. */
Fill_Figures Fill(QTreeWidget *tree, const std::string &file)
{
    Fill_Figures figures;
    QElapsedTimer since_beat, fill;
    QTimer heartbeat; // every millisecond: often enough to see a stall, rarely enough to cost nothing
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        figures.longest_stall_ms = std::max(figures.longest_stall_ms, Milliseconds(since_beat));
        ++figures.heartbeats;
    });
    heartbeat.start();
    fill.start();
    since_beat.start();
    Common::Load_Tree_From_Xml(tree, true, file);
    QEventLoop loop;
    Catalog_Tree::When_Filled(tree, &loop, [&loop] { loop.quit(); });
    if (Catalog_Tree::Is_Filling(tree))
        loop.exec();
    figures.longest_stall_ms = std::max(figures.longest_stall_ms, Milliseconds(since_beat));
    figures.fill_ms = Milliseconds(fill);
    return figures;
}

void Measure(int categories, int items_each)
{
    const std::string file = Common::Quick_Start_Catalog_Path();
    Write_Catalog(file, categories, items_each);
    const long before_kb = Process_Memory::Resident_Kb();
    auto *tree = new QTreeWidget;
    Catalog_Tree::Set_Up(tree, false);
    tree->resize(223, 600);
    tree->show();
    QApplication::processEvents();
    const Fill_Figures first = Fill(tree, file);
    QElapsedTimer timer;
    timer.start();
    // The first screen: every category open, as after "全部展开", drawn once.
    tree->expandAll();
    tree->grab();
    const double first_screen_ms = Milliseconds(timer);
    const long filled_kb = Process_Memory::Resident_Kb();
    const Fill_Figures reload = Fill(tree, file); // over the filled tree, as the editor's closing does
    const long refilled_kb = Process_Memory::Resident_Kb();
    timer.restart();
    Common::Get_Item_Program_Path(G("分类0"), G("程序") + std::to_string(items_each - 1), file);
    const double lookup_ms = Milliseconds(timer);
    std::printf("%6d items, one icon file each (%9lld bytes): tree filled in %7.1f ms, longest UI stall %5.1f ms "
                "(%5d heartbeats), first screen drawn in %5.1f ms, tree holds %6.1f MB, process %6.1f MB; reload "
                "over it %7.1f ms, longest stall %5.1f ms, process %6.1f MB; one command-line lookup %6.1f ms\n",
                categories * items_each, Files::Size(file).value_or(-1), first.fill_ms, first.longest_stall_ms,
                first.heartbeats, first_screen_ms, double(filled_kb - before_kb) / 1024, double(filled_kb) / 1024,
                reload.fill_ms, reload.longest_stall_ms, double(refilled_kb) / 1024, lookup_ms);
    std::fflush(stdout);
    delete tree;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Program::Set_Directory(Codec::From_Unicode(folder.path()));
    Measure(10, 100);
    Measure(10, 1000);
    Measure(10, 10000);
    return 0;
}
