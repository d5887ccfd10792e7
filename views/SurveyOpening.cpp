/*
 * Three triggers, a flat button, a shortcut and a shared menu action, are hooked into an existing
 * calculator and lead to open(). That function gets the window from survey(), which creates it on
 * the first call and hands out the same pointer afterwards. The object is a QObject child of the
 * calculator, so it is deleted along with it.
 */
#include "SurveyOpening.h"

#include "views/fCalculate.h"
#include "views/fSurvey.h"
#include "widgets/Controls.h"
#include "widgets/Form.h"
#include "widgets/Handlers.h"
#include "widgets/Shader.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>

namespace {

const QString OpenText = QStringLiteral("Position from several points...");

} // namespace

SurveyOpening::SurveyOpening(TCalculate &calculator)
    : QObject(&calculator)
    , m_calculator(calculator) {
    // below the ingredient distance tool, where the right column is free
    bSurvey = TForm::place<QPushButton>(calculator.Shader17, "bSurvey", QRect(433, 345, 337, 23),
                                        OpenText);
    bSurvey->setFlat(true);
    bSurvey->setCursor(Qt::PointingHandCursor);
    bSurvey->setStyleSheet(QStringLiteral("color: white; text-decoration: underline; "
                                          "text-align: left; border: none;"));
    bSurvey->setToolTip(
        QStringLiteral("A best-fit position from three to fifty points (Ctrl+Shift+P)"));
    connectHandler(bSurvey, &QPushButton::clicked, this, [this] { open(); });

    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &calculator);
    // The shortcut works while the focus is in the calculator or one of its child widgets.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connectHandler(shortcut, &QShortcut::activated, this, [this] { open(); });

    // Right-clicking the position tool's box, its captions, its button or its result.
    auto *action = new QAction(OpenText, this);
    connectHandler(action, &QAction::triggered, this, [this] { open(); });
    const TCalculate &c = calculator;
    QWidget *const group[] = {c.Bevel2,  c.Label8,  c.Label10, c.Label9,       c.Label11, c.Label12,
                              c.Label14, c.Label13, c.Label15, c.Label16,      c.Label18, c.Label17,
                              c.Label19, c.Label20, c.Label21, c.bCalculatePos};
    for (QWidget *w : group) {
        // With this policy Qt builds the menu from the widget's own actions, so one action serves
        // the whole group without a menu handler.
        w->setContextMenuPolicy(Qt::ActionsContextMenu);
        w->addAction(action);
    }
}

TSurvey *SurveyOpening::survey() {
    // The pointer is not reset after this, so closing the window must hide it and not delete it.
    if (!m_survey)
        m_survey = new TSurvey(m_calculator);
    return m_survey;
}

void SurveyOpening::open() {
    TSurvey *window = survey();
    window->show();
    // show() changes nothing on a window already visible behind others, so it is also raised and
    // activated.
    window->raise();
    window->activateWindow();
}
