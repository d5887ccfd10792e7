// Opens the recipe view over a generated catalogue of 100,000 ingredients loaded through the real
// reader. Prints the load time beside the time the view takes to be created (goal: no longer),
// the memory the view's lists add beside one copy of the names (goal: less), and the time a
// list's popup takes to open and a choice takes to redraw.

#include "data/dSystemDB.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int recordCount = 100'000;

QByteArray catalogue() {
    static const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    static const char *const words[] = {"Bleeding", "Cap",  "Silver", "Perch", "Oak",
                                        "Moss",     "Silk", "Frost",  "Root",  "Ash"};
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> word(0, 9);
    std::uniform_int_distribution<int> coordinate(-4000, 4000);
    std::uniform_int_distribution<int> attribute(-25, 25);
    QByteArray text;
    for (int i = 0; i < recordCount; ++i) {
        text += words[word(rng)];
        text += ' ';
        text += words[word(rng)];
        text += ' ';
        text += QByteArray::number(i);
        text += ',';
        text += types[i % 4];
        text += ',' + QByteArray::number(coordinate(rng)) + ".25";
        text += ',' + QByteArray::number(coordinate(rng)) + ".5";
        text += ',' + QByteArray::number(i % 100);
        for (int a = 0; a < 7; ++a)
            text += ',' + QByteArray::number(attribute(rng));
        text += "\r\n";
    }
    return text;
}

double secondsOf(auto &&fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Resident memory in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Herbs.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(catalogue()) < 0)
            return 2;
    }

    TSystemDB db;
    db.tIngredients.open();
    const double loadSeconds =
        secondsOf([&] { db.sfCSV.loadFromFile(db.tIngredients, path.toStdString()); });
    const std::size_t loaded = db.tIngredients.recordCount();

    {
        // The main window has made its first widgets before any view opens: so do we.
        TSystemDB empty;
        empty.tIngredients.open();
        TRecipeStats warmUp(empty);
    }
    const double before = residentBytes();
    std::unique_ptr<TRecipeStats> view;
    const double createSeconds = secondsOf([&] { view = std::make_unique<TRecipeStats>(db); });
    const double viewBytes = residentBytes() - before;
    const double modelBytes = static_cast<double>(view->names().memoryUsage());
    const double herbPosBytes = static_cast<double>(view->HerbPos.capacity() * sizeof(THerbStruc));
    const double plotBytes = static_cast<double>(view->imgPlot->image().sizeInBytes());
    const double listBytes = viewBytes - herbPosBytes - plotBytes;

    // One copy of the names, as a list of strings holds them.
    const double beforeCopy = residentBytes();
    QStringList copy;
    Field herbName = db.tIngredients.fieldByName("HerbName");
    for (std::size_t row = 0; row < loaded; ++row)
        copy.append(QString::fromStdString(herbName.asString(row)));
    const double copyBytes = residentBytes() - beforeCopy;

    view->resize(876, 700);
    view->show();
    QCoreApplication::processEvents();
    QComboBox *list = view->cbIngredient[0];
    const double popupSeconds = secondsOf([&] {
        list->showPopup();
        QCoreApplication::processEvents();
    });
    list->hidePopup();
    const double chooseSeconds = secondsOf([&] {
        view->cbBase[0]->setCurrentIndex(recordCount / 2);
        list->setCurrentIndex(recordCount);
    });

    const bool createGoal = createSeconds <= loadSeconds;
    const bool memoryGoal = listBytes < copyBytes;
    std::printf("catalogue:        %zu records\n", loaded);
    std::printf("load:             %8.1f ms\n", loadSeconds * 1e3);
    std::printf("create view:      %8.1f ms   (goal: at most the load time)%s\n",
                createSeconds * 1e3, createGoal ? "" : "  MISSED");
    std::printf("view adds:        %8.2f MB resident: positions %.2f MB, plot %.2f MB,\n",
                viewBytes / 1e6, herbPosBytes / 1e6, plotBytes / 1e6);
    std::printf("                  lists %.2f MB (their shared model %.2f MB)\n", listBytes / 1e6,
                modelBytes / 1e6);
    std::printf("one copy of names:%8.2f MB resident as a string list   (goal: lists add less)%s\n",
                copyBytes / 1e6, memoryGoal ? "" : "  MISSED");
    std::printf("open a popup:     %8.1f ms\n", popupSeconds * 1e3);
    std::printf("two choices:      %8.1f ms (two redraws)\n", chooseSeconds * 1e3);
    return createGoal && memoryGoal ? 0 : 1;
}
