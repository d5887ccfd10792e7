/*
 * Keeps a table of reference points and works out a fitted position from it again after each
 * change. The table's items are the store: recalculate reads their texts through rowTexts, and the
 * catalogue index that an ingredient cell carries under HerbRole, then leaves its results in
 * m_rows and m_fit for the labels, the plot and the copied text. Cells written by code raise the
 * same cellChanged signal as typing, so the methods that write them hold m_updating meanwhile, and
 * the command that called them recalculates once at the end.
 */
#include "fSurvey.h"

#include "views/HerbNameModel.h"
#include "views/RecipeNumberText.h"
#include "views/SurveyPlot.h"
#include "views/SurveyReport.h"
#include "views/fCalculate.h"
#include "views/search/CatalogueList.h"
#include "widgets/Handlers.h"
#include "widgets/ListAccessible.h"
#include "widgets/SpinEdits.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The catalogue index a named row's ingredient cell holds; -1 for a name of no ingredient.
constexpr int HerbRole = Qt::UserRole;

// The ingredient cells are edited in a list over the catalogue with the lists' search.
class IngredientDelegate : public QStyledItemDelegate {
public:
    // The name model is borrowed, not owned, and must outlive the delegate.
    IngredientDelegate(HerbNameModel *names, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_names(names) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override {
        QComboBox *list = catalogueList(parent, "cbIngredient", QRect(), ListEntry::Type);
        list->setModel(m_names);
        setListName(list, QStringLiteral("Ingredient"));
        return list;
    }
    // setCurrentIndex also replaces the edit text, so the cell's own text is put back after it.
    // That keeps a name of no ingredient, index -1, as it was typed.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override {
        auto *list = static_cast<QComboBox *>(editor);
        const int herb = index.data(HerbRole).isValid() ? index.data(HerbRole).toInt() : -1;
        list->setCurrentIndex(herb);
        list->setEditText(index.data().toString());
    }
    // Stores both what was typed and which ingredient it is, with -1 for empty text or a name not
    // in the catalogue.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override {
        auto *list = static_cast<QComboBox *>(editor);
        const QString text = list->currentText().trimmed();
        int herb = list->currentIndex();
        // Typing can leave the current index on an earlier choice, so the index counts only while
        // its item still reads as the text. Otherwise the text is looked up exactly, case
        // included. Keeping a matching index also preserves the choice between two entries of the
        // same name, where findText would give the first.
        if (herb < 0 || list->itemText(herb) != text)
            herb = text.isEmpty() ? -1
                                  : list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // The index goes in before the text, so that the cellChanged raised by the text already
        // finds the right ingredient.
        model->setData(index, herb, HerbRole);
        model->setData(index, text, Qt::EditRole);
    }

private:
    HerbNameModel *m_names;
};

// The shortcut sits on an action of the window that calls the button's click(). A disabled button
// ignores click(), so what updateButtons disables is disabled for the keys too.
QPushButton *commandButton(QWidget *parent, const char *name, const QString &text,
                           const QKeySequence &keys, const QString &tip) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tip + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + u')');
    button->setAutoDefault(false);
    auto *action = new QAction(text, parent);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    parent->addAction(action);
    QObject::connect(action, &QAction::triggered, button, &QPushButton::click);
    return button;
}

// Writes a number with the decimal mark of the default locale.
QString editText(double value) {
    return FloatSpinEdit::textFromValue(value, QLocale().decimalPoint().front());
}

} // namespace

// The Qt::Window flag gives it a window of its own, though it is still a child of the calculator
// and is deleted with it.
TSurvey::TSurvey(TCalculate &calculator)
    : QWidget(&calculator, Qt::Window)
    , m_calculator(calculator) {
    setObjectName(QStringLiteral("Survey"));
    setWindowTitle(QStringLiteral("Position from several points"));

    tblRows = new QTableWidget(0, ColumnCount, this);
    tblRows->setObjectName(QStringLiteral("tblRows"));
    tblRows->setAccessibleName(QStringLiteral("Reference points"));
    tblRows->setHorizontalHeaderLabels({QStringLiteral("Ingredient"), QStringLiteral("X"),
                                        QStringLiteral("Y"), QStringLiteral("Distance"),
                                        QStringLiteral("Misfit"), QStringLiteral("Note")});
    tblRows->setItemDelegateForColumn(ColIngredient,
                                      new IngredientDelegate(calculator.names(), tblRows));
    tblRows->setSelectionMode(QAbstractItemView::SingleSelection);
    tblRows->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    tblRows->horizontalHeader()->setStretchLastSection(true);
    tblRows->setColumnWidth(ColIngredient, 170);
    for (int column : {ColX, ColY, ColDistance, ColMisfit})
        tblRows->setColumnWidth(column, 90);

    bAddRow = commandButton(this, "bAddRow", QStringLiteral("Add row"), Qt::Key_Insert,
                            QStringLiteral("Adds a row below the current one"));
    bRemoveRow = commandButton(this, "bRemoveRow", QStringLiteral("Remove row"),
                               QKeySequence(Qt::CTRL | Qt::Key_Delete),
                               QStringLiteral("Removes the current row"));
    bMoveUp = commandButton(this, "bMoveUp", QStringLiteral("Move up"),
                            QKeySequence(Qt::ALT | Qt::Key_Up),
                            QStringLiteral("Moves the current row up"));
    bMoveDown = commandButton(this, "bMoveDown", QStringLiteral("Move down"),
                              QKeySequence(Qt::ALT | Qt::Key_Down),
                              QStringLiteral("Moves the current row down"));
    bTakeOver =
        commandButton(this, "bTakeOver", QStringLiteral("Take over the position tool"),
                      QKeySequence(Qt::CTRL | Qt::Key_T),
                      QStringLiteral("Puts the position tool's three points in rows 1 to 3"));
    bCopy = commandButton(this, "bCopy", QStringLiteral("Copy"), QKeySequence::Copy,
                          QStringLiteral("Copies the answer and the rows as tab-separated text"));

    lblAnswer = new QLabel(this);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblAnswer->font();
    bold.setBold(true);
    lblAnswer->setFont(bold);
    lblWarnings = new QLabel(this);
    lblWarnings->setObjectName(QStringLiteral("lblWarnings"));
    lblWarnings->setWordWrap(true);
    lblWarnings->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWarnings->setTextInteractionFlags(Qt::TextSelectableByMouse);
    plotSurvey = new SurveyPlot(this);
    plotSurvey->setObjectName(QStringLiteral("plotSurvey"));

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bAddRow, bRemoveRow, bMoveUp, bMoveDown, bTakeOver, bCopy})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *words = new QVBoxLayout;
    words->addWidget(lblAnswer);
    words->addWidget(lblWarnings, 1);
    auto *result = new QHBoxLayout;
    result->addLayout(words, 1);
    result->addWidget(plotSurvey);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tblRows, 1);
    layout->addLayout(buttons);
    layout->addLayout(result, 1);
    resize(780, 620);

    connectHandler(bAddRow, &QPushButton::clicked, this, [this] { addRow(); });
    connectHandler(bRemoveRow, &QPushButton::clicked, this, [this] { removeRow(); });
    connectHandler(bMoveUp, &QPushButton::clicked, this, [this] { moveRow(-1); });
    connectHandler(bMoveDown, &QPushButton::clicked, this, [this] { moveRow(1); });
    connectHandler(bTakeOver, &QPushButton::clicked, this, [this] { takeOverPositionTool(); });
    connectHandler(bCopy, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    // The row and column are needed here, so this signal is wrapped in runHandler by hand.
    connect(tblRows, &QTableWidget::cellChanged, this,
            [this](int row, int column) { runHandler([&] { cellChanged(row, column); }); });
    connectHandler(tblRows, &QTableWidget::currentCellChanged, this, [this] { updateButtons(); });

    // Begins with the fewest rows allowed. insertRow keeps cellChanged quiet, so the one
    // recalculate below does for all of them.
    for (int row = 0; row < int(SurveyMinRows); ++row)
        insertRow(row, {});
    tblRows->setCurrentCell(0, ColIngredient);
    recalculate();
}

TSurvey::~TSurvey() {
    // an editor still open commits as the table goes, after this part of the window is gone
    tblRows->disconnect(this);
}

// Reads the four input columns only; the misfit and the note are results. A cell without an item
// reads as empty text.
std::vector<SurveyRowText> TSurvey::rowTexts() const {
    std::vector<SurveyRowText> texts;
    const auto cell = [this](int row, int column) {
        const QTableWidgetItem *item = tblRows->item(row, column);
        return item ? item->text() : QString();
    };
    for (int row = 0; row < tblRows->rowCount(); ++row)
        texts.push_back(
            {cell(row, ColIngredient), cell(row, ColX), cell(row, ColY), cell(row, ColDistance)});
    return texts;
}

// Gives a position only for an index within the catalogue. A cell never given an index, one
// holding -1 and one past the end of the positions all give none, and the row then counts as typed
// by hand.
std::optional<PlanePoint> TSurvey::ingredientPosition(int row) const {
    const QTableWidgetItem *item = tblRows->item(row, ColIngredient);
    const QVariant herb = item ? item->data(HerbRole) : QVariant();
    const HerbPositions &positions = m_calculator.HerbPos;
    if (!herb.isValid() || herb.toInt() < 0 || std::size_t(herb.toInt()) >= positions.size())
        return std::nullopt;
    const THerbStruc p = positions[std::size_t(herb.toInt())];
    return PlanePoint{p.X, p.Y};
}

// Gives each column an item, which the other methods rely on when they use item() without a check
// for null. The misfit and note cells are made read-only.
void TSurvey::insertRow(int row, const SurveyRowText &text) {
    // The old value is put back afterwards rather than false, so a caller that already holds the
    // flag keeps it.
    const bool updating = std::exchange(m_updating, true);
    tblRows->insertRow(row);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *item = new QTableWidgetItem;
        if (column >= ColMisfit)
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        tblRows->setItem(row, column, item);
    }
    m_updating = updating;
    setRowText(row, text);
}

// Clears the stored index, so the row counts as typed even if its text is the name of an
// ingredient. showIngredient then makes X and Y editable again.
void TSurvey::setRowText(int row, const SurveyRowText &text) {
    const bool updating = std::exchange(m_updating, true);
    tblRows->item(row, ColIngredient)->setText(text.ingredient);
    tblRows->item(row, ColIngredient)->setData(HerbRole, QVariant());
    tblRows->item(row, ColX)->setText(text.x);
    tblRows->item(row, ColY)->setText(text.y);
    tblRows->item(row, ColDistance)->setText(text.distance);
    m_updating = updating;
    showIngredient(row);
}

// When the row no longer names an ingredient, X and Y keep their last texts and only become
// editable, so the coordinates of a former ingredient can serve as a start. Changing an item's
// flags raises cellChanged just as a text does, so both happen under m_updating.
void TSurvey::showIngredient(int row) {
    const bool updating = std::exchange(m_updating, true);
    const std::optional<PlanePoint> at = ingredientPosition(row);
    const Qt::ItemFlags editable = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    for (int column : {ColX, ColY}) {
        QTableWidgetItem *item = tblRows->item(row, column);
        item->setFlags(at ? editable & ~Qt::ItemIsEditable : editable);
        if (at)
            item->setText(coordinateText(column == ColX ? at->X : at->Y));
    }
    m_updating = updating;
}

void TSurvey::cellChanged(int row, int column) {
    if (m_updating)
        return;
    // Must come before recalculate, which reads the X and Y texts that this fills in.
    if (column == ColIngredient)
        showIngredient(row);
    // The columns up to ColDistance are the inputs; the two after it are written by recalculate
    // itself.
    if (column <= ColDistance)
        recalculate();
}

// Reads the rows, fits them, then shows the result in the table, the plot and the labels. It is
// run once after every edit or command that alters the rows.
void TSurvey::recalculate() {
    const std::vector<SurveyRowText> texts = rowTexts();
    // The callback offers the catalogue position of a named row beside its cell texts.
    m_rows =
        readSurveyRows(texts, [this](std::size_t row) { return ingredientPosition(int(row)); });
    // The old fit goes first, so that rows which do not read leave no stale answer: the misfits
    // are then emptied and the answer label says why there is none.
    m_fit.reset();
    if (m_rows.complete())
        m_fit = fitSurvey(m_rows.refs);

    const bool updating = std::exchange(m_updating, true);
    for (int row = 0; row < tblRows->rowCount(); ++row) {
        // Notes, misfits and the outlier's row are all indexed by table row, so the reader must
        // return one note for each row.
        const QString &note = m_rows.notes[std::size_t(row)];
        tblRows->item(row, ColMisfit)
            ->setText(m_fit ? twoDecimalText(m_fit->misfits[std::size_t(row)]) : QString());
        QTableWidgetItem *noteItem = tblRows->item(row, ColNote);
        QString shown = note;
        // The outlier mark takes the place of the row's own note.
        if (m_fit && m_fit->outlier && m_fit->outlier->row == std::size_t(row))
            shown = QStringLiteral("Probably misread");
        noteItem->setText(shown);
        noteItem->setForeground(QColor(180, 0, 0));
    }
    m_updating = updating;

    // The plot gets the rows that read well even while others keep the fit from being made.
    // goodRows leads back to the table: with a note on row 1 of rows 0 to 2, it holds 0 and 2.
    std::vector<SurveyReference> good;
    std::vector<int> goodRows;
    for (std::size_t i = 0; i < m_rows.notes.size(); ++i)
        if (m_rows.notes[i].isEmpty()) {
            good.push_back(m_rows.refs[i]);
            goodRows.push_back(int(i));
        }
    plotSurvey->setSurvey(std::move(good), std::move(goodRows), m_fit);

    const QString answer = m_fit ? surveyAnswerText(*m_fit) : surveyNoAnswerText(m_rows);
    const QString warnings = m_fit ? surveyWarnings(*m_fit).join(u' ') : QString();
    lblAnswer->setText(answer);
    // The accessible texts repeat the visible ones, so that a screen reader gets the new answer
    // and its warnings.
    lblAnswer->setAccessibleName(answer);
    lblAnswer->setAccessibleDescription(warnings);
    lblWarnings->setText(warnings);
    lblWarnings->setAccessibleName(warnings);
    updateButtons();
}

// Mirrors the limits that addRow, removeRow and moveRow check for themselves. currentRow() is -1
// when no cell is current, which leaves only adding possible. With 4 rows and row 3 current, 3 + 1
// < 4 fails and "Move down" is off.
void TSurvey::updateButtons() {
    const int rows = tblRows->rowCount();
    const int current = tblRows->currentRow();
    bAddRow->setEnabled(rows < int(SurveyMaxRows));
    bRemoveRow->setEnabled(rows > int(SurveyMinRows) && current >= 0);
    bMoveUp->setEnabled(current > 0);
    bMoveDown->setEnabled(current >= 0 && current + 1 < rows);
}

void TSurvey::addRow() {
    if (tblRows->rowCount() >= int(SurveyMaxRows))
        return;
    // With no current row this is -1 + 1 = 0, so the new row goes to the top.
    const int row = tblRows->currentRow() + 1;
    insertRow(row, {});
    tblRows->setCurrentCell(row, ColIngredient);
    recalculate();
}

void TSurvey::removeRow() {
    const int row = tblRows->currentRow();
    if (tblRows->rowCount() <= int(SurveyMinRows) || row < 0)
        return;
    tblRows->removeRow(row);
    // The row that moves up into the gap becomes current, or the new last one: removing row 4 of 5
    // leaves 4 rows, and min(4, 3) = 3.
    tblRows->setCurrentCell(std::min(row, tblRows->rowCount() - 1), tblRows->currentColumn());
    recalculate();
}

// Swaps the current row with the one by rows away; the buttons pass -1 or 1. A move past either
// end does nothing.
void TSurvey::moveRow(int by) {
    const int row = tblRows->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= tblRows->rowCount())
        return;
    // No current column is -1, which is turned into the first one.
    const int column = std::max(tblRows->currentColumn(), 0);
    const bool updating = std::exchange(m_updating, true);
    for (int c = 0; c < ColumnCount; ++c) {
        // Whole items change places, so the ingredient index and the lock on X and Y travel with
        // the texts. takeItem gives up the table's ownership; without it setItem would delete the
        // item it replaces.
        QTableWidgetItem *a = tblRows->takeItem(row, c);
        QTableWidgetItem *b = tblRows->takeItem(to, c);
        tblRows->setItem(row, c, b);
        tblRows->setItem(to, c, a);
    }
    m_updating = updating;
    tblRows->setCurrentCell(to, column);
    recalculate();
}

// Relies on the table never having fewer than 3 rows. The rows below the third stay as they are,
// and the first three lose their ingredient.
void TSurvey::takeOverPositionTool() {
    const TCalculate &c = m_calculator;
    const FloatSpinEdit *const edits[3][3] = {{c.seXCoord1, c.seYCoord1, c.seDistance1},
                                              {c.seXCoord2, c.seYCoord2, c.seDistance2},
                                              {c.seXCoord3, c.seYCoord3, c.seDistance3}};
    for (int row = 0; row < 3; ++row)
        setRowText(row, {QString(), editText(edits[row][0]->Value()),
                         editText(edits[row][1]->Value()), editText(edits[row][2]->Value())});
    recalculate();
}

// The row texts are read afresh, while m_rows and m_fit are those of the last recalculate.
void TSurvey::copyToClipboard() const {
    QGuiApplication::clipboard()->setText(surveyCopyText(rowTexts(), m_rows, m_fit));
}
