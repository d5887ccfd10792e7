// Search in the lists over a generated catalogue of 100,000 ingredients loaded through the real
// reader. Types a search into a recipe list key by key, takes it back with Backspace, and times
// each keystroke through the repaint of the results; beside it, a bare QSortFilterProxyModel
// filtering the same names for the same texts. Also the bytes the name models of the recipe view
// and the calculator hold together, against the names as one string list.

#include "Catalogue.h"
#include "Figures.h"
#include "NameList.h"
#include "ViewBench.h"

#include "data/dSystemDB.h"
#include "views/HerbNameModel.h"
#include "views/fCalculate.h"
#include "views/fRecipeStats.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int recordCount = 100'000;
constexpr int rounds = 5;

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

void press(QWidget *list, Qt::Key key, const QString &text = QString()) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(list, &event);
}

// The key that turns previous into text, and the results repainted.
void keystroke(QWidget *list, const QString &previous, const QString &text) {
    if (text.size() > previous.size())
        press(list, Qt::Key(text.back().toUpper().unicode()), text.back());
    else
        press(list, Qt::Key_Backspace);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv) {
    ViewBench bench(argc, argv);

    const ScratchCatalogue catalogue(recordCount);
    TSystemDB db;
    loadTable(db.tIngredients, db.sfCSV, catalogue.file().string());
    const std::size_t loaded = db.tIngredients.recordCount();
    auto recipe = std::make_unique<TRecipeStats>(db);
    auto calculator = std::make_unique<TCalculate>(db);

    // The names as one string list, as the calculator held them before.
    const double before = residentBytes();
    const QStringList names = nameList(db.tIngredients);
    const double listBytes = residentBytes() - before;
    const auto *calcNames = qobject_cast<const HerbNameModel *>(calculator->cbIngredient1->model());
    double modelBytes = double(recipe->names().memoryUsage());
    if (!calcNames || &calcNames->names() != &recipe->names().names())
        modelBytes += calcNames ? double(calcNames->memoryUsage()) : 0.0;

    recipe->resize(876, 700);
    recipe->show();
    QCoreApplication::processEvents();
    QComboBox *list = recipe->cbBase[0];
    const QStringList texts = keystrokes();

    // The first keystroke in a list also makes its results.
    const double firstMs = bestMilliseconds(1, [&] { keystroke(list, QString(), texts.front()); });
    press(list, Qt::Key_Escape);
    std::vector<double> best(std::size_t(texts.size()), 1e300);
    for (int round = 0; round < rounds; ++round) {
        QString previous;
        for (qsizetype i = 0; i < texts.size(); ++i) {
            double &b = best[std::size_t(i)];
            b = std::min(b, bestMilliseconds(1, [&] { keystroke(list, previous, texts[i]); }));
            previous = texts[i];
        }
        press(list, Qt::Key_Escape);
    }

    QStringListModel source(names);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    const auto filter = [&](const QString &text) {
        proxy.setFilterFixedString(text);
        (void)proxy.rowCount();
    };
    const double proxyFirstMs = bestMilliseconds(1, [&] { filter(texts.front()); });
    filter(QString());
    std::vector<double> proxyBest(std::size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        proxyBest[std::size_t(i)] = bestMilliseconds(rounds, [&] { filter(texts[i]); });

    std::printf("catalogue: %zu records; %lld keystrokes typing and taking back \"silver o\", "
                "each the best of %d rounds\n",
                loaded, static_cast<long long>(texts.size()), rounds);
    printRow("search keystroke in a recipe list, slowest, 100,000",
             *std::max_element(best.begin(), best.end()), "ms",
             "QSortFilterProxyModel filter, slowest",
             *std::max_element(proxyBest.begin(), proxyBest.end()), "value<=16");
    printRow("first search keystroke in a list, 100,000", firstMs, "ms",
             "QSortFilterProxyModel filter, first", proxyFirstMs, "value<=16");
    printRow("name models of the recipe view and the calculator, 100,000", modelBytes / 1e6, "MB",
             "the names as one QStringList", listBytes / 1e6, "ratio<=0.5");
    return bench.exitCode();
}
