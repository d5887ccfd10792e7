#pragma once

// TSurvey: the calculator's tool window "Position from several points". Its table holds 3 to 50
// rows of reference points, each a catalogue ingredient (chosen with the lists' search) or a typed
// X and Y, with a distance. Every change reads the rows (SurveyRows.h): a row that does not read
// gets a note and there is no answer until it is mended; otherwise the fit (SurveyFit.h) gives
// the answer with its misfit, each row's misfit, the warnings in words (SurveyReport.h) and the
// small plot (SurveyPlot.h). Nothing typed is ever dropped.

#include "views/SurveyFit.h"
#include "views/SurveyRows.h"

#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class SurveyPlot;
class TCalculate;

class TSurvey : public QWidget {
    Q_OBJECT
public:
    // A window of the calculator, over its ingredient names and positions.
    explicit TSurvey(TCalculate &calculator);
    ~TSurvey() override;

    enum Column { ColIngredient, ColX, ColY, ColDistance, ColMisfit, ColNote, ColumnCount };

    QTableWidget *tblRows;
    QPushButton *bAddRow, *bRemoveRow, *bMoveUp, *bMoveDown, *bTakeOver, *bCopy;
    QLabel *lblAnswer, *lblWarnings;
    SurveyPlot *plotSurvey;

    // The rows as typed.
    std::vector<SurveyRowText> rowTexts() const;
    // The last fit; none while rows need mending.
    const std::optional<SurveyFit> &fit() const { return m_fit; }

    void addRow();
    void removeRow();
    void moveRow(int by);
    // Puts the position tool's three points and distances in rows 1 to 3.
    void takeOverPositionTool();
    void copyToClipboard() const;

private:
    void insertRow(int row, const SurveyRowText &text);
    void setRowText(int row, const SurveyRowText &text);
    void cellChanged(int row, int column);
    // Fills a named row's X and Y from the catalogue, and locks them while it is named.
    void showIngredient(int row);
    void recalculate();
    void updateButtons();
    std::optional<PlanePoint> ingredientPosition(int row) const;

    TCalculate &m_calculator;
    std::optional<SurveyFit> m_fit;
    SurveyRows m_rows;
    bool m_updating = false;
};
