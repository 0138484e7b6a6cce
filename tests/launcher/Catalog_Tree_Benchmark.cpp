// Prints how long filling a launcher tree takes for catalogs of 1,000, 10,000 and 100,000 items
// with icons, and how long one command-line lookup takes in them.
#include "common/Catalog.h"
#include "launcher/Catalog_Tree.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Program.h"
#include "platform/icon_file/Icon_File.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

/** The catalog written whole, as the editor would leave it after adding every item. */
void Write_Catalog(const std::string &file, int categories, int items_each)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    Files::Create_Folder(Program::Directory() + "/ICON");
    Files::Write_File(Program::Directory() + "/ICON/b.ico", Icon_File::Write(picture, 16));
    std::string xml = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<" + G("所有分类") + ">\n";
    for (int c = 0; c < categories; ++c) {
        const std::string category = G("分类") + std::to_string(c);
        xml += "\t<" + category + ">\n";
        for (int i = 0; i < items_each; ++i) {
            const std::string item = G("程序") + std::to_string(i);
            xml += "\t\t<" + item + ">\n\t\t\t<" + G("路径") + ">/usr/bin/program" + std::to_string(i) + "</" +
                   G("路径") + ">\n\t\t\t<" + G("图标") + ">ICON/b.ico</" + G("图标") + ">\n\t\t</" + item + ">\n";
        }
        xml += "\t</" + category + ">\n";
    }
    xml += "</" + G("所有分类") + ">\n";
    Files::Write_File(file, xml);
}

void Measure(int categories, int items_each)
{
    const std::string file = Common::Quick_Start_Catalog_Path();
    Write_Catalog(file, categories, items_each);
    QTreeWidget tree;
    Catalog_Tree::Set_Up(&tree, false);
    const int rounds = categories * items_each >= 100000 ? 1 : 5;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        Common::Load_Tree_From_Xml(&tree, true, file);
    const double load_ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    timer.restart();
    Common::Get_Item_Program_Path(G("分类0"), G("程序") + std::to_string(items_each - 1), file);
    const double lookup_ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%6d items (%9lld bytes): tree filled in %8.1f ms, one command-line lookup %6.1f ms\n",
                categories * items_each, Files::Size(file), load_ms, lookup_ms);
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
