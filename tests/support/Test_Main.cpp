#include <QApplication>
#include <gtest/gtest.h>

// Every test executable gets a QApplication (headless under QT_QPA_PLATFORM=offscreen).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
