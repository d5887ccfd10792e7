// The least a Qt Widgets program does to show a window of the main window's size: the baseline
// of the start-up benchmark, which quits after its first painted frame.

#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    quitAfterFirstPaint();
    QWidget window;
    window.resize(1163, 735);
    window.show();
    return application.exec();
}
