// The ingredient list over a generated catalogue of a million ingredients. Opening it (its load
// and rounding pass, its first frame) is timed beside a load of the same file into a table; the
// resident memory the view adds is measured around the opening; then each heading click that
// sorts a column is timed up to its repainted frame, beside a plain QSortFilterProxyModel sort
// of the same names, since a click must not freeze the window for long.

#include "data/dSystemDB.h"
#include "views/HerbListModel.h"
#include "views/fHerbList.h"
#include "widgets/CtrlGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int recordCount = 1'000'000;

QByteArray catalogue() {
    static const char *const types[] = {"Herb", "Fish", "Mushroom", "Other"};
    static const char *const words[] = {"bleeding", "Cap",  "Silver", "perch", "Oak",
                                        "Moss",     "silk", "Frost",  "Root",  "ash"};
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> word(0, 9);
    std::uniform_int_distribution<int> coordinate(-4000, 4000);
    std::uniform_int_distribution<int> attribute(-25, 25);
    QByteArray text;
    text.reserve(recordCount * 70);
    for (int i = 0; i < recordCount; ++i) {
        text += words[word(rng)];
        text += ' ';
        text += words[word(rng)];
        text += ' ';
        text += QByteArray::number(word(rng) * 1000 + i % 1000);
        text += ',';
        text += types[(i * 7) % 4];
        text += ',' + QByteArray::number(coordinate(rng)) + ".25";
        text += ',' + QByteArray::number(coordinate(rng)) + ".5";
        text += ',' + QByteArray::number(i % 100);
        for (int a = 0; a < 7; ++a)
            text += ',' + QByteArray::number(attribute(rng));
        text += "\r\n";
    }
    return text;
}

double msOf(auto &&fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

void row(const char *figure, double value, const char *unit, const char *baseline,
         double baselineValue, const char *goal) {
    std::printf("ROW\t%s\t%.1f\t%s\t%s\t%.1f\t%s\n", figure, value, unit, baseline, baselineValue,
                goal);
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    {
        QFile file(QDir(dir.path()).filePath(QStringLiteral("Herbs.csv")));
        if (!file.open(QIODevice::WriteOnly) || file.write(catalogue()) < 0)
            return 2;
    }
    QDir::setCurrent(dir.path());

    TSystemDB db;
    {
        // The window and the other views have made their first widgets before the list opens.
        db.tIngredients.open();
        THerbList warmUp(db);
    }
    const double loadMs = msOf([&] {
        MemTable &table = db.tIngredients;
        table.close();
        table.empty();
        table.open();
        db.sfCSV.loadFromFile(table, HerbsFile);
    });
    db.tIngredients.close();

    const double before = residentMB();
    std::unique_ptr<THerbList> view;
    const double openMs = msOf([&] {
        view = std::make_unique<THerbList>(db);
        view->show();
        QApplication::processEvents();
    });
    const double viewMB = residentMB() - before;
    const double tableMB = static_cast<double>(view->tIngredients.memoryUsage()) / 1e6;
    std::printf("%zu ingredients; the view's table holds %.1f MB\n",
                view->tIngredients.recordCount(), tableMB);
    row("ingredient list open, 1,000,000 ingredients", openMs, "ms", "load of the catalogue",
        loadMs, "ratio<=1.3");
    row("resident memory the ingredient list adds, 1,000,000 ingredients", viewMB, "MB",
        "its table's own bytes", tableMB, "ratio<=1.1");

    // The plain proxy sort of the names, once: the way a list is usually made sortable.
    double proxyMs = 0;
    {
        QSortFilterProxyModel proxy;
        proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(view->DataSource1);
        proxyMs = msOf([&] { proxy.sort(HerbListModel::Name); });
    }

    // Each click until its frame is painted: the time the window does not answer.
    const struct {
        HerbListModel::Column column;
        const char *name;
    } headings[] = {{HerbListModel::Name, "name"},
                    {HerbListModel::Type, "type"},
                    {HerbListModel::RoundX, "X Pos"},
                    {HerbListModel::Potency, "potency"}};
    for (const auto &heading : headings) {
        QLabel *label = view->headings[std::size_t(heading.column)];
        for (const char *click : {"ascending", "descending", "file order"}) {
            const double ms = msOf([&] {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2),
                                  label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                                  {});
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2),
                                    label->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, {}, {});
                QApplication::sendEvent(label, &press);
                QApplication::sendEvent(label, &release);
                view->DBCtrlGrid1->viewport()->repaint();
            });
            const std::string figure = std::string("ingredient list click sorting by ") +
                                       heading.name + ", " + click + ", 1,000,000 rows";
            row(figure.c_str(), ms, "ms", "QSortFilterProxyModel sort of the names", proxyMs,
                "value<=500");
        }
    }
    return 0;
}
