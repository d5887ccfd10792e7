/*
 * Shows how far a load has come beside a button that cancels nothing itself: its click is passed
 * on as cancelClicked. The widget is hidden when made; start() labels and shows it, setPart()
 * moves the bar, and finish() hides it until the next load.
 */
#include "LoadBar.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>

namespace {

// The bar counts in tenths of a percent, so that a large file still moves it.
constexpr int Steps = 1000;

} // namespace

LoadBar::LoadBar(QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("oLoadBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    pbLoad = new QProgressBar;
    pbLoad->setObjectName(QStringLiteral("pbLoad"));
    pbLoad->setRange(0, Steps);
    pbLoad->setFixedWidth(160);
    row->addWidget(pbLoad);
    bCancelLoad = new QToolButton;
    bCancelLoad->setObjectName(QStringLiteral("bCancelLoad"));
    bCancelLoad->setText(QStringLiteral("Cancel"));
    bCancelLoad->setToolTip(QStringLiteral("Cancel the load (Esc)"));
    row->addWidget(bCancelLoad);
    connect(bCancelLoad, &QToolButton::clicked, this, &LoadBar::cancelClicked);
    hide();
}

void LoadBar::start(const QString &name) {
    // arg() fills in %1 and leaves %p, which the progress bar replaces with the percentage.
    pbLoad->setFormat(QStringLiteral("%1 %p%").arg(name));
    pbLoad->setAccessibleName(QStringLiteral("Loading %1").arg(name));
    bCancelLoad->setAccessibleName(QStringLiteral("Cancel loading %1").arg(name));
    pbLoad->setValue(0);
    show();
}

void LoadBar::setPart(double part) {
    // The cast drops the fraction: 0.2567 gives step 256.
    pbLoad->setValue(static_cast<int>(part * Steps));
}

void LoadBar::finish() {
    hide();
    pbLoad->reset();
}
