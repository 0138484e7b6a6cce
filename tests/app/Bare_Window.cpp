// The memory benchmark's peer: a frameless Qt window and nothing else, linked to Qt Widgets only.
// Prints its resident memory in MB once it has been shown for three seconds.
#include "Process_Memory.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(800, 600);
    window.show();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("%.1f\n", double(Process_Memory::Resident_Kb()) / 1024.0);
    return 0;
}
