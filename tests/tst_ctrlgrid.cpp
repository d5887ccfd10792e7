// The list grid over long models: it reads and scrolls by row arithmetic alone, never through the
// list view's own item layout, which asks every row for its size.
#include "FailureRecorder.h"

#include "widgets/CtrlGrid.h"

#include <QAbstractListModel>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <set>

namespace {

// Rows that note which of them were read.
class CountingModel : public QAbstractListModel {
public:
    explicit CountingModel(int rows)
        : m_rows(rows) {}
    int rowCount(const QModelIndex &parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    // Every row that is read or laid out is first made an index.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override {
        read.insert(row);
        return QAbstractListModel::index(row, column, parent);
    }
    QVariant data(const QModelIndex &index, int role) const override {
        return role == Qt::DisplayRole ? QVariant(QString::number(index.row())) : QVariant();
    }
    mutable std::set<int> read;

private:
    int m_rows;
};

} // namespace

class TestCtrlGrid : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void readsOnlyShownRows_data();
    void readsOnlyShownRows();
    void scrollingMovesByRows();

private:
    FailureRecorder m_failures;
};

void TestCtrlGrid::cleanup() {
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestCtrlGrid::readsOnlyShownRows_data() {
    QTest::addColumn<int>("rows");
    QTest::newRow("fewer than fit") << 5;
    QTest::newRow("a page and one") << 11;
    QTest::newRow("a million") << 1000000;
}

// Shown, scrolled to the end by key and by bar, the grid has read only the rows it showed, and
// the last row stands at the bottom.
void TestCtrlGrid::readsOnlyShownRows() {
    QFETCH(int, rows);
    CountingModel model(rows);
    CtrlGrid grid;
    grid.setPanelTemplate({QSize(200, 20), {}, {{QRect(2, 2, 196, 16), 0}}, {}, Qt::gray});
    grid.setModel(&model);
    grid.resize(220, 200); // ten rows
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    grid.setCurrentIndex(model.index(0, 0));
    grid.viewport()->grab();
    QTest::keyClick(&grid, Qt::Key_End);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.viewport()->grab();

    const int last = rows - 1;
    QCOMPARE(grid.currentIndex().row(), last);
    QCOMPARE(grid.verticalScrollBar()->maximum(), std::max(0, rows - 10));
    QCOMPARE(grid.indexAt(QPoint(5, std::min(last, 9) * 20 + 5)).row(), last);
    // the first page, the last one, and the rows a screen of scrolling passes on the way
    QVERIFY2(model.read.size() <= 30, qPrintable(QString::number(model.read.size())));
    QVERIFY(model.read.count(last));
}

// Scrolling moves what the screen shows by whole rows and draws only the rows that come into
// sight: the screen then shows what a full repaint draws.
void TestCtrlGrid::scrollingMovesByRows() {
    CountingModel model(100);
    CtrlGrid grid;
    grid.setPanelTemplate({QSize(200, 20), {}, {{QRect(2, 2, 196, 16), 0}}, {}, Qt::gray});
    grid.setModel(&model);
    grid.resize(220, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const auto onScreen = [&] {
        QCoreApplication::processEvents();
        return grid.screen()
            ->grabWindow(grid.winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    onScreen();
    for (const int top : {1, 4, 3}) {
        grid.verticalScrollBar()->setValue(top);
        const QImage shown = onScreen();
        QCOMPARE(shown, grid.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
}

QTEST_MAIN(TestCtrlGrid)
#include "tst_ctrlgrid.moc"
