// Prints how long filling a launcher tree takes for catalogs of 100 and 1000 items with icons.
#include "common/Catalog.h"
#include "launcher/Catalog_Tree.h"
#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/icon_file/Icon_File.h"
#include "platform/core/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

namespace {

void Write_Catalog(const std::string &file, int categories, int items_each)
{
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    Files::Create_Folder(Program::Directory() + "/ICON");
    Files::Write_File(Program::Directory() + "/ICON/b.ico", Icon_File::Write(picture, 32));
    for (int c = 0; c < categories; ++c) {
        std::string category = G("分类") + std::to_string(c);
        Common::Xml_Add_Category(category, file);
        for (int i = 0; i < items_each; ++i)
            Common::Xml_Add_Item(category, G("程序") + std::to_string(i), "ICON/b.ico",
                                 "/usr/bin/program" + std::to_string(i), file);
    }
}

void Measure(int categories, int items_each)
{
    std::string file = Common::Quick_Start_Catalog_Path();
    Files::Delete_File(file);
    Write_Catalog(file, categories, items_each);
    QTreeWidget tree;
    Catalog_Tree::Set_Up(&tree, false);
    const int rounds = 10;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        Common::Load_Tree_From_Xml(&tree, true, file);
    double load_ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        Common::Get_Item_Program_Path(G("分类0"), G("程序0"), file);
    double lookup_ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%4d items (%6lld bytes): tree filled in %7.2f ms, one command-line lookup %6.3f ms\n",
                categories * items_each, Files::Size(file), load_ms, lookup_ms);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    Program::Set_Directory(Codec::From_Unicode(folder.path()));
    Measure(10, 10);
    Measure(20, 50);
    return 0;
}
