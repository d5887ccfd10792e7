/*
 * Lays out four calculators on one page and runs each on a click of its button, or on Return in
 * one of its inputs, which clicks that button. A handler reads its inputs afresh, calls the
 * arithmetic and passes the text to showResult, so results live in the labels alone. The
 * ingredient tool also needs FormCreate, which fills m_names and HerbPos in step, so that a list
 * index finds its position. In the constructor, labels must exist before runsOnReturn and
 * nameInputs read their texts, and loading comes last.
 */
#include "fCalculate.h"

#include "data/dSystemDB.h"
#include "resources/PictureSizes.h"
#include "views/Calculator.h"
#include "views/CatalogueSnapshot.h"
#include "views/CatalogueText.h"
#include "views/HerbNameModel.h"
#include "views/RecipeNumberText.h"
#include "views/SurveyOpening.h"
#include "views/search/CatalogueList.h"
#include "views/search/ListDetail.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/ListAccessible.h"
#include "widgets/RenderedIcon.h"
#include "widgets/Shader.h"
#include "widgets/SpinEdits.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <string>

namespace {

const QColor Yellow(255, 255, 0);
const QColor White(255, 255, 255);
const QColor Aqua(0, 255, 255);
const QColor Lime(0, 255, 0);
const QColor Silver(192, 192, 192);

// The other label helpers here, and the constructor's caption, go through this one; they differ in
// size, weight and colour.
QLabel *label(QWidget *parent, const char *name, QPoint at, const QString &text, int pixels,
              bool bold, const QColor &color) {
    return TForm::placeLabel(parent, name, at, text, uiFont(pixels, bold), color);
}

QLabel *heading(QWidget *parent, const char *name, QPoint at, const QString &text) {
    return label(parent, name, at, text, 13, true, Yellow);
}
QLabel *fieldLabel(QWidget *parent, const char *name, QPoint at, const QString &text) {
    return label(parent, name, at, text, 11, true, White);
}
QLabel *note(QWidget *parent, const char *name, QPoint at) {
    return label(parent, name, at, QStringLiteral("(Seconds)"), 11, false, White);
}

// A result label: bold text centred in a fixed box.
QLabel *result(QWidget *parent, const char *name, QRect box, const QColor &color) {
    QLabel *l = label(parent, name, box.topLeft(), QString(), 11, true, color);
    // Set after the label is placed, so that the fixed box replaces whatever size the empty text
    // gave it. Results of different lengths then stay centred on the same spot.
    l->setGeometry(box);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

Bevel *bevelBox(QWidget *parent, const char *name, QRect box) {
    auto *b = TForm::place<Bevel>(parent, name, box);
    // Puts the box at the bottom of its parent's stacking order, so it stays behind the labels and
    // edits inside it whatever order they are made in.
    b->lower();
    return b;
}

// The buttons share one picture, so that it is rendered once for all of them.
SmoothButton *toolButton(QWidget *parent, const char *name, QPoint at, const QIcon &picture) {
    auto *b = TForm::place<SmoothButton>(parent, name, QRect(at, QSize(130, 23)));
    b->setColors(QColor(48, 101, 90), Silver);
    b->setPicture(picture, calculatePictureSize);
    b->setCaption(QStringLiteral("Load"));
    b->setAccessibleName(QStringLiteral("Calculate"));
    return b;
}

template <typename Edit> Edit *spinEdit(QWidget *parent, const char *name, QPoint at) {
    return TForm::place<Edit>(parent, name, QRect(at, QSize(81, 21)));
}

// An input's name as a user reads it: the label beside it without its colon, followed by the
// group where the label alone is ambiguous.
QString nameOf(const QLabel *label, const QString &group = {}) {
    QString name = label->text();
    // Only a colon at the end goes: "6:1 Duration:" becomes "6:1 Duration", keeping the one in the
    // ratio, and "6:1 Distance" stays as it is.
    if (name.endsWith(u':'))
        name.chop(1);
    if (!group.isEmpty())
        name += QStringLiteral(", ") + group;
    return name;
}

// Return in one of a tool's inputs runs the tool, as its button does, once the input has taken
// the typed text; the button tells which tool it runs by the heading of the tool's box.
void runsOnReturn(const QLabel *heading, SmoothButton *button,
                  std::initializer_list<QWidget *> inputs) {
    button->setAccessibleDescription(heading->text());
    // The line edit is looked up once, here, so each input must already contain one; that holds
    // for the spin edits and for the ingredient lists, which can be typed into.
    for (QWidget *input : inputs)
        QObject::connect(input->findChild<QLineEdit *>(), &QLineEdit::returnPressed, button,
                         &SmoothButton::click);
}

// Shows a tool's result. The label's accessible name is its text; assistive technology hears of
// every completed tool, also when the result is the one shown before.
void showResult(QLabel *label, const QString &text) {
    if (label->text() != text) {
        label->setText(text); // a label announces its new text as a change of its name
        return;
    }
    // QLabel ignores a text equal to its own and announces nothing, so a repeated result needs its
    // event sent by hand.
    QAccessibleEvent shown(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&shown);
}

// The tooltip of the position: how far the point is off each given distance.
QString misfitsText(const std::array<double, 3> &misfits) {
    // A positive number means the point lies farther away than was given: 5.2 from a herb whose
    // distance was entered as 5 gives 0.2, and 4.8 gives -0.2. The herbs are numbered from 1, as
    // in the captions on the page.
    QString text = QStringLiteral("Distance to each point minus the given distance:");
    for (std::size_t i = 0; i < misfits.size(); ++i)
        text += QStringLiteral("\nHerb %1: %2").arg(i + 1).arg(twoDecimalText(misfits[i]));
    return text;
}

} // namespace

// The numbers in the frame are the panel's left edge, 31, and the tops of the header, 5, and of
// its separator, 41. m_names can take this as its parent because the base class is built before
// the members.
TCalculate::TCalculate(TSystemDB &db, QWidget *parent)
    : TView({"Calculate", 31, QStringLiteral("Calculate"), 5, 41}, parent)
    , m_db(db)
    , m_names(new HerbNameModel(this)) {
    QWidget *s =
        Shader17; // Results of a search tell names the catalogue holds more than once apart.
    m_names->setDetail(typeAndPosition(m_db.tIngredients, HerbPos));

    const QIcon picture = renderedIcon(QStringLiteral(":/images/calculate.svg"));

    Label7 = heading(s, "Label7", {38, 65}, QStringLiteral("Potency and Distance Calculator"));
    Bevel1 = bevelBox(s, "Bevel1", QRect(38, 84, 337, 86));
    Label1 = fieldLabel(s, "Label1", {47, 98}, QStringLiteral("6:1 Duration:"));
    Label4 = note(s, "Label4", {58, 111});
    seDuration1 = spinEdit<IntegerSpinEdit>(s, "seDuration1", {134, 95});
    Label2 = fieldLabel(s, "Label2", {47, 134}, QStringLiteral("13:1 Duration:"));
    Label5 = note(s, "Label5", {58, 147});
    seDuration2 = spinEdit<IntegerSpinEdit>(s, "seDuration2", {134, 131});
    Label3 = result(s, "Label3", QRect(239, 95, 113, 16), Aqua);
    Label6 = result(s, "Label6", QRect(239, 112, 113, 16), Lime);
    bCalculateDistPot = toolButton(s, "bCalculateDistPot", {231, 130}, picture);

    Label28 =
        heading(s, "Label28", {433, 65}, QStringLiteral("Calculate Potency (Alternative Method)"));
    Bevel3 = bevelBox(s, "Bevel3", QRect(433, 84, 337, 86));
    Label22 = fieldLabel(s, "Label22", {442, 98}, QStringLiteral("6:1 Duration:"));
    Label24 = note(s, "Label24", {453, 111});
    sePDuration = spinEdit<IntegerSpinEdit>(s, "sePDuration", {529, 95});
    Label25 = fieldLabel(s, "Label25", {442, 134}, QStringLiteral("6:1 Distance"));
    sePDistance = spinEdit<IntegerSpinEdit>(s, "sePDistance", {529, 131});
    Label23 = result(s, "Label23", QRect(634, 98, 113, 16), Aqua);
    bCalcPotency = toolButton(s, "bCalcPotency", {626, 130}, picture);

    Label31 = heading(s, "Label31", {433, 201},
                      QStringLiteral("Calculate Distance between 2 Ingredients"));
    Bevel4 = bevelBox(s, "Bevel4", QRect(433, 220, 337, 106));
    Label26 = fieldLabel(s, "Label26", {442, 234}, QStringLiteral("Ingredient 1:"));
    cbIngredient1 = catalogueList(s, "cbIngredient1", QRect(528, 232, 225, 21), ListEntry::Type);
    Label30 = fieldLabel(s, "Label30", {442, 260}, QStringLiteral("Ingredient 2:"));
    cbIngredient2 = catalogueList(s, "cbIngredient2", QRect(528, 256, 225, 21), ListEntry::Type);
    bCalcDistance = toolButton(s, "bCalcDistance", {466, 290}, picture);
    Label27 = result(s, "Label27", QRect(642, 293, 113, 16), Aqua);

    Label8 = heading(s, "Label8", {38, 203}, QStringLiteral("Position Calculator"));
    Bevel2 = bevelBox(s, "Bevel2", QRect(38, 222, 337, 363));
    // Captions have the yellow of a heading at the size of a field label, as they head groups
    // inside one box. nameInputs takes the group's name from the first two words of the text, so a
    // new wording must still begin like "Herb 1".
    const auto caption = [s](const char *name, QPoint at, const QString &text) {
        return label(s, name, at, text, 11, true, Yellow);
    };
    const QString xText = QStringLiteral("X-Coordinate:");
    const QString yText = QStringLiteral("Y-Coordinate:");
    const QString rText = QStringLiteral("Distance:");
    Label10 = caption("Label10", {47, 236}, QStringLiteral("Herb 1 Values"));
    Label9 = fieldLabel(s, "Label9", {47, 260}, xText);
    seXCoord1 = spinEdit<FloatSpinEdit>(s, "seXCoord1", {134, 255});
    Label11 = fieldLabel(s, "Label11", {47, 284}, yText);
    seYCoord1 = spinEdit<FloatSpinEdit>(s, "seYCoord1", {134, 279});
    Label12 = fieldLabel(s, "Label12", {47, 308}, rText);
    seDistance1 = spinEdit<FloatSpinEdit>(s, "seDistance1", {134, 303});
    Label14 = caption("Label14", {47, 340}, QStringLiteral("Herb 2 Values"));
    Label13 = fieldLabel(s, "Label13", {47, 364}, xText);
    seXCoord2 = spinEdit<FloatSpinEdit>(s, "seXCoord2", {134, 359});
    Label15 = fieldLabel(s, "Label15", {47, 388}, yText);
    seYCoord2 = spinEdit<FloatSpinEdit>(s, "seYCoord2", {134, 383});
    Label16 = fieldLabel(s, "Label16", {47, 412}, rText);
    seDistance2 = spinEdit<FloatSpinEdit>(s, "seDistance2", {134, 407});
    Label18 = caption("Label18", {47, 444}, QStringLiteral("Herb 3 Values"));
    Label17 = fieldLabel(s, "Label17", {47, 468}, xText);
    seXCoord3 = spinEdit<FloatSpinEdit>(s, "seXCoord3", {134, 463});
    Label19 = fieldLabel(s, "Label19", {47, 492}, yText);
    seYCoord3 = spinEdit<FloatSpinEdit>(s, "seYCoord3", {134, 487});
    Label20 = fieldLabel(s, "Label20", {47, 516}, rText);
    seDistance3 = spinEdit<FloatSpinEdit>(s, "seDistance3", {134, 511});
    bCalculatePos = toolButton(s, "bCalculatePos", {63, 548}, picture);
    Label21 = result(s, "Label21", QRect(222, 553, 145, 16), Aqua);

    // bClose is null until this call, and the tab order below ends with it.
    addCloseButton();

    // The gradient panel's controls in their tab order, then the close button.
    QWidget *const order[] = {seDuration1,   seDuration2,   bCalculateDistPot, seXCoord1,
                              seYCoord1,     seXCoord2,     seYCoord2,         seXCoord3,
                              seYCoord3,     seDistance1,   seDistance2,       seDistance3,
                              bCalculatePos, sePDuration,   sePDistance,       bCalcPotency,
                              bCalcDistance, cbIngredient1, cbIngredient2,     bClose};
    // Each call puts one control right behind its predecessor, so walking the pairs from the front
    // links all 20 controls in 19 calls. A control added to the page needs its place in the array
    // too.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    runsOnReturn(Label7, bCalculateDistPot, {seDuration1, seDuration2});
    runsOnReturn(Label28, bCalcPotency, {sePDuration, sePDistance});
    runsOnReturn(Label31, bCalcDistance, {cbIngredient1, cbIngredient2});
    runsOnReturn(Label8, bCalculatePos,
                 {seXCoord1, seYCoord1, seDistance1, seXCoord2, seYCoord2, seDistance2, seXCoord3,
                  seYCoord3, seDistance3});
    nameInputs();

    connectHandler(bCalculateDistPot, &SmoothButton::clicked, this,
                   [this] { bCalculateDistPotClick(); });
    connectHandler(bCalcPotency, &SmoothButton::clicked, this, [this] { bCalcPotencyClick(); });
    connectHandler(bCalcDistance, &SmoothButton::clicked, this, [this] { bCalcDistanceClick(); });
    connectHandler(bCalculatePos, &SmoothButton::clicked, this, [this] { bCalculatePosClick(); });

    new SurveyOpening(*this);

    // By now the controls, their names and their connections are in place, so a load that fails
    // still leaves a whole page, on which the three tools that need no ingredients can be used.
    runFormCreate([this] { FormCreate(); });
}

void TCalculate::nameInputs() {
    // "6:1 Duration" stands in two tools, so both of its inputs carry the tool's heading as well.
    // "13:1 Duration" and "6:1 Distance" occur once on the page and need no group.
    seDuration1->setAccessibleName(nameOf(Label1, Label7->text()));
    seDuration2->setAccessibleName(nameOf(Label2));
    sePDuration->setAccessibleName(nameOf(Label22, Label28->text()));
    sePDistance->setAccessibleName(nameOf(Label25));
    setListName(cbIngredient1, nameOf(Label26));
    setListName(cbIngredient2, nameOf(Label30));
    // The three duration notes share one text, so Label4 can speak for all of them.
    for (QWidget *duration : {seDuration1, seDuration2, sePDuration})
        duration->setAccessibleDescription(Label4->text());
    // Each entry ties a caption and three labels to the edits beside them. Their order within the
    // entry is all that pairs them, so a swapped label would give an edit the wrong name without
    // any error.
    const struct {
        QLabel *caption;
        QLabel *x, *y, *r;
        FloatSpinEdit *xEdit, *yEdit, *rEdit;
    } herbs[] = {{Label10, Label9, Label11, Label12, seXCoord1, seYCoord1, seDistance1},
                 {Label14, Label13, Label15, Label16, seXCoord2, seYCoord2, seDistance2},
                 {Label18, Label17, Label19, Label20, seXCoord3, seYCoord3, seDistance3}};
    for (const auto &h : herbs) {
        // the caption "Herb 1 Values" names its group "Herb 1"
        const QString group = h.caption->text().section(u' ', 0, 1);
        // The same three label texts repeat for each herb, and the group tells them apart:
        // "X-Coordinate:" becomes "X-Coordinate, Herb 1".
        h.xEdit->setAccessibleName(nameOf(h.x, group));
        h.yEdit->setAccessibleName(nameOf(h.y, group));
        h.rEdit->setAccessibleName(nameOf(h.r, group));
    }
}

void TCalculate::FormCreate() {
    MemTable &table = m_db.tIngredients;
    // Emptied together with the names below, so that index 0 of both belongs to the first
    // ingredient read.
    HerbPos = HerbPositions();
    // The filling guard ends with this block, also when an exception leaves it, so the model is no
    // longer being filled when the lists get it, on either path.
    try {
        // Both lists show the one model, so each step fills it once for both.
        const HerbNameModel::Filling filling(*m_names);
        m_names->clear();
        readCatalogue(table, *m_names, ReadOrder::NameFirst, HerbPos);
    } catch (...) {
        // The lists keep the names appended so far, with nothing selected.
        for (QComboBox *list : {cbIngredient1, cbIngredient2}) {
            list->setModel(m_names);
            // Must follow setModel, because QComboBox selects an item by itself when it is given a
            // model that has some.
            list->setCurrentIndex(-1);
        }
        // Passed on to runFormCreate, which turns a bad_alloc into the failure that names this
        // view.
        throw;
    }
    for (QComboBox *list : {cbIngredient1, cbIngredient2}) {
        list->setModel(m_names);
        // Both lists start on the same ingredient, a pair for which bCalcDistanceClick shows
        // nothing until one of them changes. With an empty catalogue there is no item 0, and the
        // index stays at -1.
        list->setCurrentIndex(0);
    }
}

// Clears what the tools wrote but leaves the inputs, so that typed values are still there when the
// view is shown again.
void TCalculate::FormShow() {
    for (QLabel *l : {Label3, Label6, Label21, Label23, Label27})
        l->clear();
    // The tooltip explains the position in Label21 and would otherwise outlive it.
    Label21->setToolTip(QString());
}

void TCalculate::bCalculateDistPotClick() {
    const std::int32_t d6 = seDuration1->Value();
    const std::int32_t d13 = seDuration2->Value();
    // The distance below is worked out from this whole number, not from the second duration, so
    // the two results shown always belong together.
    const std::int32_t potency = potencyFromDurations(d6, d13);
    showResult(Label3, QStringLiteral("Potency = ") + integerText(potency));
    showResult(Label6,
               QStringLiteral("Distance = ") + twoDecimalText(distanceFromPotency(potency, d6)));
}

void TCalculate::bCalcPotencyClick() {
    // Both arguments are plain integers, so the compiler would not notice a swap: the duration
    // goes first, then the distance.
    const std::int32_t potency = potencyFromDistance(sePDuration->Value(), sePDistance->Value());
    showResult(Label23, QStringLiteral("Potency: ") + integerText(potency));
}

// The text shown decides, not the index, since a user can type a name without the current item
// following.
int TCalculate::selectedIndex(const QComboBox &list) {
    const QString shown = list.currentText();
    const int current = list.currentIndex();
    // The current item is preferred while its text matches, because names can repeat. With one
    // name at 4 and 9 and item 9 selected, this returns 9, where the search below would stop at 4.
    if (current >= 0 && list.itemText(current) == shown)
        return current;
    return list.findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void TCalculate::bCalcDistanceClick() {
    const int i1 = selectedIndex(*cbIngredient1);
    const int i2 = selectedIndex(*cbIngredient2);
    // Compares items, not names: two entries that share a name are still measured, while one item
    // chosen twice is not. Two lists that both give -1 also end here.
    if (i1 == i2)
        return;
    // A list whose text names no ingredient has no position to measure from.
    const auto known = [this](int i) { return i >= 0 && std::size_t(i) < HerbPos.size(); };
    // The upper bound also covers a load that broke off, should a name have been added without its
    // position.
    if (!known(i1) || !known(i2))
        return;
    // known() has shown both indexes to be non-negative and within HerbPos, which the casts and
    // the accesses rely on.
    const std::int64_t distance =
        ingredientDistance(HerbPos[std::size_t(i1)], HerbPos[std::size_t(i2)]);
    showResult(Label27, QStringLiteral("Distance: ") + integerText(distance));
}

void TCalculate::bCalculatePosClick() {
    TrilaterationInput in;
    // read in the order the sums use them
    in.x3 = seXCoord3->Value();
    in.x2 = seXCoord2->Value();
    in.y3 = seYCoord3->Value();
    in.y2 = seYCoord2->Value();
    in.r2 = seDistance2->Value();
    in.r3 = seDistance3->Value();
    in.x1 = seXCoord1->Value();
    in.y1 = seYCoord1->Value();
    in.r1 = seDistance1->Value();
    // For herbs at (0, 0), (6, 0) and (0, 8), each at distance 5, the point that fits is X 3, Y 4,
    // with every misfit 0.
    const PlanePoint p = trilaterate(in);
    // Measured from the unrounded point, against the same inputs that produced it, so the rounding
    // in the label does not show up as a misfit. It is set before the text, so the explanation is
    // in place when the new result is announced.
    Label21->setToolTip(misfitsText(circleMisfits(in, p)));
    showResult(Label21, QStringLiteral("X: ") + twoDecimalText(p.X) + QStringLiteral("   Y: ") +
                            twoDecimalText(p.Y));
}
