/*
 * Lays out a window with a caption, a filter field with its error line, a table over the given
 * model and a status line. It runs no query itself: typed text leaves through filterChanged and an
 * activated row through chosen, while captions, errors and status come in through the setters. The
 * model is not owned and must outlive the panel, whose handlers keep a reference to it.
 */
#include "NearestPanel.h"

#include "views/NearestModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

// Qt::Tool makes this a window of its own even with a parent, which still deletes it.
NearestPanel::NearestPanel(NearestModel &model, QWidget *parent)
    : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("NearestPanel"));
    setWindowTitle(QStringLiteral("Nearest ingredients"));
    auto *layout = new QVBoxLayout(this);
    lblAround = new QLabel(this);
    lblAround->setObjectName(QStringLiteral("lblAround"));
    edFilter = new QLineEdit(this);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    edFilter->setAccessibleName(QStringLiteral("Filter"));
    edFilter->setPlaceholderText(
        QStringLiteral("Filter: name words, type:Herb, STR>=5, potency<50"));
    edFilter->setClearButtonEnabled(true);
    lblFilterError = new QLabel(this);
    lblFilterError->setObjectName(QStringLiteral("lblFilterError"));
    lblFilterError->setStyleSheet(QStringLiteral("color: #a00000"));
    lblFilterError->setWordWrap(true);
    lblFilterError->hide();
    tvNearest = new QTableView(this);
    tvNearest->setObjectName(QStringLiteral("tvNearest"));
    tvNearest->setAccessibleName(QStringLiteral("Nearest ingredients"));
    tvNearest->setModel(&model);
    tvNearest->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvNearest->setSelectionMode(QAbstractItemView::SingleSelection);
    tvNearest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets Tab move on to the next widget instead of stepping through the cells.
    tvNearest->setTabKeyNavigation(false);
    tvNearest->verticalHeader()->hide();
    // The mode for all columns comes first, as it would overwrite the exception for Name. Name
    // must be Interactive for the width set below to hold, and its section exists only once the
    // model is set.
    tvNearest->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvNearest->horizontalHeader()->setSectionResizeMode(NearestModel::Name,
                                                        QHeaderView::Interactive);
    tvNearest->setColumnWidth(NearestModel::Name, 180);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(lblAround);
    layout->addWidget(edFilter);
    layout->addWidget(lblFilterError);
    layout->addWidget(tvNearest, 1);
    layout->addWidget(lblStatus);
    lblAround->setBuddy(tvNearest);
    resize(720, 420);

    connect(edFilter, &QLineEdit::textChanged, this, &NearestPanel::filterChanged);
    connect(tvNearest, &QAbstractItemView::activated, this, [this, &model](const QModelIndex &at) {
        // A row outside the list gives -1, and nothing is emitted.
        const int record = model.record(at.row());
        if (record >= 0)
            emit chosen(record);
    });
    // A new list starts at its nearest row.
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [this, &model](const QModelIndex &, int first) {
                // A new query inserts from row 0, while later batches start at 50, 100 and so on,
                // so scrolling for more does not move the user's current row.
                if (first == 0)
                    tvNearest->setCurrentIndex(model.index(0, 0));
            });
}

void NearestPanel::setAround(const QString &text) {
    lblAround->setText(text);
}

void NearestPanel::setFilterError(const QString &text) {
    lblFilterError->setText(text);
    // Hiding the label when there is no error gives its space in the layout back to the table.
    lblFilterError->setVisible(!text.isEmpty());
}

void NearestPanel::setStatus(const QString &text) {
    lblStatus->setText(text);
}
