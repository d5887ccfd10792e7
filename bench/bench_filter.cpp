// Search in the lists over a generated catalogue of 100,000 ingredients loaded through the real
// reader. Types a search into a recipe list, key by key and back with Backspace, and times each
// keystroke through the results' repaint; beside it, a bare QSortFilterProxyModel filtering the
// same names for the same texts. Also times opening the recipe view and the calculator against
// the load, and the bytes their name models hold against a string list of the names.

#include "data/dSystemDB.h"
#include "views/HerbNameModel.h"
#include "views/HerbNames.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

constexpr int recordCount = 100'000;

QByteArray catalogue() {
    static const char *const words[] = {"Bleeding", "Cap",  "Silver", "Perch", "Oak",
                                        "Moss",     "Silk", "Frost",  "Root",  "Ash"};
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> word(0, 9);
    std::uniform_int_distribution<int> coordinate(-4000, 4000);
    QByteArray text;
    for (int i = 0; i < recordCount; ++i) {
        text += words[word(rng)];
        text += ' ';
        text += words[word(rng)];
        text += ' ' + QByteArray::number(i) + ",Herb";
        text += ',' + QByteArray::number(coordinate(rng)) + ".25";
        text += ',' + QByteArray::number(coordinate(rng)) + ".5";
        text += ",10,1,2,3,4,5,6,7\r\n";
    }
    return text;
}

double msOf(auto &&fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void row(const char *figure, double value, const char *unit, const char *baseline,
         double baselineValue, const char *goal) {
    std::printf("ROW\t%s\t%.3f\t%s\t%s\t%.3f\t%s\n", figure, value, unit, baseline, baselineValue,
                goal);
}

// Resident memory in bytes.
double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// The texts a user types, key by key, then takes back.
QStringList keystrokes() {
    const QString typed = QStringLiteral("silver o");
    QStringList texts;
    for (qsizetype n = 1; n <= typed.size(); ++n)
        texts.append(typed.left(n));
    for (qsizetype n = typed.size() - 1; n >= 0; --n)
        texts.append(typed.left(n));
    return texts;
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
    const double loadMs = msOf([&] { db.sfCSV.loadFromFile(db.tIngredients, path.toStdString()); });
    {
        // The main window has made its first widgets before any view opens: so do we.
        TSystemDB empty;
        empty.tIngredients.open();
        TRecipeStats warmUp(empty);
        TCalculate warmUpToo(empty);
    }

    std::unique_ptr<TRecipeStats> recipe;
    std::unique_ptr<TCalculate> calculator;
    const double recipeMs = msOf([&] { recipe = std::make_unique<TRecipeStats>(db); });
    const double calculatorMs = msOf([&] { calculator = std::make_unique<TCalculate>(db); });

    // The names as one string list, as the calculator held them before.
    const double before = residentBytes();
    QStringList names;
    Field herbName = db.tIngredients.fieldByName("HerbName");
    for (std::size_t r = 0; r < db.tIngredients.recordCount(); ++r)
        names.append(QString::fromStdString(herbName.asString(r)));
    const double listBytes = residentBytes() - before;
    const auto *calcNames = qobject_cast<const HerbNameModel *>(calculator->cbIngredient1->model());
    double modelBytes = double(recipe->names().memoryUsage());
    if (calcNames && &calcNames->names() != &recipe->names().names())
        modelBytes += double(calcNames->memoryUsage());

    recipe->resize(876, 700);
    recipe->show();
    QCoreApplication::processEvents();
    QComboBox *list = recipe->cbBase[0];
    list->setFocus();
    const QStringList texts = keystrokes();
    // One keystroke, through the repaint of the results.
    const auto keystroke = [&](const QString &text, const QString &previous) {
        return msOf([&] {
            if (text.size() > previous.size())
                QTest::keyClick(list, text.back().toLatin1());
            else
                QTest::keyClick(list, Qt::Key_Backspace);
            QCoreApplication::processEvents();
        });
    };
    // The first keystroke in a list also makes its results.
    const double firstMs = keystroke(texts.front(), QString());
    QTest::keyClick(list, Qt::Key_Escape);
    // The rest on a shared machine: each keystroke's best of a few rounds.
    constexpr int rounds = 5;
    std::vector<double> best(std::size_t(texts.size()), 1e300);
    for (int round = 0; round < rounds; ++round) {
        QString previous;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            best[std::size_t(i)] = std::min(best[std::size_t(i)], keystroke(texts[i], previous));
            previous = texts[i];
        }
        QTest::keyClick(list, Qt::Key_Escape);
    }
    const double slowest = *std::max_element(best.begin(), best.end());

    QStringListModel source(names);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    const auto filterMs = [&](const QString &text) {
        return msOf([&] {
            proxy.setFilterFixedString(text);
            (void)proxy.rowCount();
        });
    };
    const double proxyFirstMs = filterMs(texts.front());
    proxy.setFilterFixedString(QString());
    std::vector<double> proxyBest(std::size_t(texts.size()), 1e300);
    for (int round = 0; round < rounds; ++round)
        for (qsizetype i = 0; i < texts.size(); ++i)
            proxyBest[std::size_t(i)] = std::min(proxyBest[std::size_t(i)], filterMs(texts[i]));
    const double proxySlowest = *std::max_element(proxyBest.begin(), proxyBest.end());

    std::printf("catalogue: %zu records; %lld keystrokes typing and taking back \"silver o\", best "
                "of %d rounds\n",
                db.tIngredients.recordCount(), static_cast<long long>(texts.size()), rounds);
    row("search keystroke in a recipe list, slowest", slowest, "ms",
        "QSortFilterProxyModel filter, slowest", proxySlowest, "value<=16");
    row("first search keystroke in a list", firstMs, "ms", "QSortFilterProxyModel filter, first",
        proxyFirstMs, "value<=16");
    row("open the recipe view", recipeMs, "ms", "load the catalogue", loadMs, "ratio<=1");
    row("open the calculator", calculatorMs, "ms", "load the catalogue", loadMs, "ratio<=1");
    row("name models of both views", modelBytes / 1e6, "MB", "the names as one QStringList",
        listBytes / 1e6, "ratio<=0.5");
    return 0;
}
