#include "Own_Temporary_Folder.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test executable gets a QApplication (headless under QT_QPA_PLATFORM=offscreen) and a
// temporary folder of its own.
int main(int argc, char **argv)
{
    const Own_Temporary_Folder temporary_folder;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
