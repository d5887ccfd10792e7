#pragma once

// NearestPanel: a small tool window beside the recipe view listing the ingredients nearest a
// plane point (NearestModel.h). A filter above the list narrows it; what is wrong with the
// filter shows under it. Return or a double click on a row chooses its ingredient.

#include <QWidget>

class NearestModel;
class QLabel;
class QLineEdit;
class QTableView;

class NearestPanel : public QWidget {
    Q_OBJECT
public:
    NearestPanel(NearestModel &model, QWidget *parent);

    void setAround(const QString &text);
    void setFilterError(const QString &text);
    // A short message under the list, such as why a choice was not made.
    void setStatus(const QString &text);

    QLabel *lblAround;
    QLineEdit *edFilter;
    QLabel *lblFilterError;
    QTableView *tvNearest;
    QLabel *lblStatus;

signals:
    void filterChanged(const QString &text);
    // The record (from 0) of the chosen row.
    void chosen(int record);
};
