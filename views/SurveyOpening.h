#pragma once

// The ways into the calculator's survey window (fSurvey.h): the button bSurvey in the free room
// of the calculator's right column, the shortcut Ctrl+Shift+P anywhere in the calculator, and the
// context menu of the position tool's box. The window is made on first opening, one per
// calculator, and shown again on later ones.

#include <QObject>

class QPushButton;
class TCalculate;
class TSurvey;

class SurveyOpening : public QObject {
    Q_OBJECT
public:
    explicit SurveyOpening(TCalculate &calculator);

    QPushButton *bSurvey;
    // The window, made on first use.
    TSurvey *survey();
    void open();

private:
    TCalculate &m_calculator;
    TSurvey *m_survey = nullptr;
};
