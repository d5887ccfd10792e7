#pragma once

// TCalculate: four small tools on one page. FormCreate gives the two ingredient lists (one shared
// model) every ingredient's name and HerbPos its position, once, as the shared table holds them
// then (CatalogueSnapshot.h); each tool's click handler reads its own edits, calls the arithmetic
// in Calculator.h and writes its result label; FormShow clears the result labels each time the
// view is shown.

#include "views/RecipeModel.h"
#include "views/View.h"

class Bevel;
class HerbNameModel;
class FloatSpinEdit;
class IntegerSpinEdit;
class QComboBox;
class QLabel;
class SmoothButton;
class TSystemDB;

class TCalculate : public TView {
    Q_OBJECT
public:
    explicit TCalculate(TSystemDB &db, QWidget *parent = nullptr);

    double GetDistance(double X1, double Y1, double X2, double Y2) const {
        return ::GetDistance(X1, Y1, X2, Y2);
    }

    // potency and distance
    QLabel *Label7;
    Bevel *Bevel1;
    QLabel *Label1, *Label4, *Label2, *Label5;
    IntegerSpinEdit *seDuration1, *seDuration2;
    QLabel *Label3, *Label6;
    SmoothButton *bCalculateDistPot;

    // alternative potency
    QLabel *Label28;
    Bevel *Bevel3;
    QLabel *Label22, *Label24, *Label25;
    IntegerSpinEdit *sePDuration, *sePDistance;
    QLabel *Label23;
    SmoothButton *bCalcPotency;

    // distance between two ingredients
    QLabel *Label31;
    Bevel *Bevel4;
    QLabel *Label26, *Label30;
    QComboBox *cbIngredient1, *cbIngredient2;
    SmoothButton *bCalcDistance;
    QLabel *Label27;

    // position
    QLabel *Label8;
    Bevel *Bevel2;
    QLabel *Label10, *Label9, *Label11, *Label12;
    QLabel *Label14, *Label13, *Label15, *Label16;
    QLabel *Label18, *Label17, *Label19, *Label20;
    FloatSpinEdit *seXCoord1, *seYCoord1, *seDistance1;
    FloatSpinEdit *seXCoord2, *seYCoord2, *seDistance2;
    FloatSpinEdit *seXCoord3, *seYCoord3, *seDistance3;
    SmoothButton *bCalculatePos;
    QLabel *Label21;

    HerbPositions HerbPos;

    // The items of both ingredient lists, shared with the survey window.
    HerbNameModel *names() const { return m_names; }

protected:
    void FormShow() override;

private:
    // Names each input after its label, for assistive technology.
    void nameInputs();

    void FormCreate();
    void bCalculateDistPotClick();
    void bCalcPotencyClick();
    void bCalcDistanceClick();
    void bCalculatePosClick();

    // The list's selected item: the item whose text the list shows, -1 when none matches.
    static int selectedIndex(const QComboBox &list);

    TSystemDB &m_db;
    HerbNameModel *m_names; // the items of both ingredient lists
};
