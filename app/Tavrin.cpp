// Tavrin: plans recipes from the ingredient catalogue Herbs.csv in the working folder.
// Start-up: the application, the main window (hidden), the data module, then the event loop,
// whose first show of the main window loads the catalogue.

#include "MessageBoxHandler.h"
#include "fMain.h"

#include "common/FailureHandler.h"
#include "data/dSystemDB.h"

#include <QApplication>
#include <QIcon>

namespace {

// Every handler reports its own failures; this is the last net, so that nothing a handler missed
// unwinds into the event loop.
class Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override {
        bool handled = false;
        runHandler([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

} // namespace

int main(int argc, char *argv[]) {
    Application application(argc, argv);
    application.setWindowIcon(QIcon(QStringLiteral(":/images/tavrin.svg")));
    installMessageBoxHandler(QString::fromStdString(
        applicationTitle(QCoreApplication::applicationFilePath().toStdString())));

    TMain Main;
    TSystemDB SystemDB;
    Main.setSystemDB(SystemDB);

    Main.show();
    return application.exec();
}
