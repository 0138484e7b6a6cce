#include "Own_Temporary_Folder.h"

#include <QApplication>
#include <gtest/gtest.h>

// The browser tests start as the program does: nothing prepared for the browser engine before the
// application exists, so the view's own start-up on first use is what they exercise. They get a
// temporary folder of their own, as every test executable does.
int main(int argc, char **argv)
{
    const Own_Temporary_Folder temporary_folder;
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
