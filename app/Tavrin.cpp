// Tavrin: plans recipes from an ingredient catalogue, Herbs.csv in the working folder or the file
// named on the command line. Start-up: what a start-up outside a desktop session lacks is filled
// in, so that Qt and D-Bus create nothing; the command line is read before any window exists; then
// the application, the main window (hidden), the data module, then the event loop, whose first
// show of the main window loads the catalogue.

#include "CommandLine.h"
#include "MessageBoxHandler.h"
#include "SessionEnvironment.h"
#include "fMain.h"

#include "common/FailureHandler.h"
#include "common/MemoryReserve.h"
#include "data/dSystemDB.h"
#include "widgets/CaretMoveFilter.h"
#include "widgets/Rendering.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

#include <pthread.h>

namespace {

// Every handler reports its own failures; this is the last net, so that nothing a handler missed
// unwinds into the event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override {
        bool handled = false;
        runHandler([&] { handled = QApplication::notify(receiver, event); });
        // An allocation met from the memory reserve that no load or view noted.
        if (memoryRanShort() && takeMemoryShortage())
            reportFailure(OutOfMemoryText);
        return handled;
    }
};

// Reads the command line without a display, so that help and usage errors never need one.
CommandLine readCommandLine(int argc, char *argv[]) {
    const QCoreApplication reading(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    CommandLine line = parseCommandLine(arguments);
    std::fputs(qPrintable(line.output), stdout);
    std::fputs(qPrintable(line.error), stderr);
    return line;
}

// The window icon from its build-time renderings, one for each size window managers ask for, so
// that start-up neither loads the SVG icon engine nor parses the artwork.
QIcon programIcon() {
    QIcon icon;
    const QDir renderings(QStringLiteral(":/rendered/icon"));
    for (const QString &name : renderings.entryList())
        icon.addPixmap(QPixmap::fromImage(loadRendering(renderings.filePath(name))));
    return icon;
}

} // namespace

int main(int argc, char *argv[]) {
    settleSessionEnvironment();
    const CommandLine line = readCommandLine(argc, argv);
    if (line.exitStatus)
        return *line.exitStatus;

    installMemoryReserve();
    // Qt's threads (the raster engine's helpers among them) take 2 MiB of stack instead of the
    // 8 MiB the stack limit gives: under an address-space limit a thread that cannot start
    // stalls the painting that waits for it.
    pthread_attr_t threads;
    if (pthread_getattr_default_np(&threads) == 0) {
        pthread_attr_setstacksize(&threads, std::size_t{2} << 20);
        pthread_setattr_default_np(&threads);
        pthread_attr_destroy(&threads);
    }
    Application application(argc, argv);
    application.setWindowIcon(programIcon());
    installCaretMoveFilter();
    installMessageBoxHandler(QString::fromStdString(
        applicationTitle(QCoreApplication::applicationFilePath().toStdString())));

    TMain Main;
    TSystemDB SystemDB;
    if (!line.catalogue.isEmpty())
        SystemDB.catalogue = line.catalogue.toStdString();
    Main.setSystemDB(SystemDB);

    Main.show();
    if (!line.recipe.isEmpty())
        runHandler([&] { Main.openRecipe(line.recipe); });
    return application.exec();
}
