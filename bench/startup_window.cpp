// The least a Qt Widgets program does to show a window of the main window's size: the baseline
// of the start-up benchmark, which quits after its first painted frame. With the argument
// "label" the window shows one line of text, so that its first frame needs fonts.

#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <string_view>

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    quitAfterFirstPaint();
    QWidget window;
    window.resize(1163, 735);
    if (argc > 1 && std::string_view(argv[1]) == "label")
        (new QLabel(QStringLiteral("System Data"), &window))->move(10, 10);
    window.show();
    return application.exec();
}
