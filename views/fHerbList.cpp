#include "fHerbList.h"

#include "common/Failure.h"
#include "common/Rounding.h"
#include "data/dSystemDB.h"
#include "views/HerbListModel.h"
#include "widgets/Controls.h"
#include "widgets/CtrlGrid.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/Shader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cstdint>

namespace {

const QColor SkyBlue(166, 202, 240);

// A 24 x 24 type picture, drawn at the screen's pixel density; a screen reader names it by its
// type, the control's name after "img".
QLabel *typePicture(QWidget *parent, const char *name, QPoint at, const char *artwork) {
    auto *picture = TForm::place<QLabel>(parent, name, QRect(at, QSize(24, 24)));
    picture->setAccessibleName(QLatin1String(name + 3));
    picture->setScaledContents(true);
    picture->setCursor(Qt::PointingHandCursor);
    const QIcon icon(QStringLiteral(":/images/%1.svg").arg(QLatin1String(artwork)));
    picture->setPixmap(icon.pixmap(QSize(24, 24), qApp->devicePixelRatio()));
    return picture;
}

// A transparent sky blue label sized to its text, named "lbl" and its text without blanks.
QLabel *skyLabel(QWidget *parent, QPoint at, const char *text, int pixels) {
    const QByteArray name = "lbl" + QByteArray(text).replace(' ', "");
    return TForm::placeLabel(parent, name.constData(), at, QLatin1String(text),
                             uiFont(pixels, true), SkyBlue);
}

// The substitute fonts are taller than the design's, and the grid below the headings would cut
// their lower part: each heading takes the height left above the grid and draws its text at its
// bottom, in the design's size where the letters fit there, a smaller one where they would not.
void fitHeadings(const std::array<QLabel *, 12> &headings, int room) {
    QFont font = headings.front()->font();
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(headings.begin(), headings.end(), [&](const QLabel *heading) {
            return -metrics.tightBoundingRect(heading->text()).top() <= room - metrics.descent();
        });
    };
    while (font.pixelSize() > 8 && !fits())
        font.setPixelSize(font.pixelSize() - 1);
    for (QLabel *heading : headings) {
        heading->setFont(font);
        heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        heading->resize(heading->sizeHint().width(), room);
    }
}

// The row panel: the type picture, the texts of the data labels and the ten separators.
PanelTemplate rowPanel(QRect typePicture) {
    PanelTemplate panel;
    panel.panelSize = QSize(774, 30);
    panel.pictures = {PanelPicture{typePicture, HerbListModel::Type}};
    const auto centred = [](int x, int width, HerbListModel::Column column) {
        return PanelText{QRect(x, 4, width, 20), column, Qt::AlignHCenter};
    };
    panel.texts = {PanelText{QRect(45, 5, 179, 20), HerbListModel::Name, Qt::AlignLeft},
                   centred(232, 57, HerbListModel::RoundX),
                   centred(295, 57, HerbListModel::RoundY),
                   centred(367, 66, HerbListModel::Potency),
                   centred(447, 40, HerbListModel::Str),
                   centred(497, 40, HerbListModel::Dex),
                   centred(544, 40, HerbListModel::End),
                   centred(591, 40, HerbListModel::Spd),
                   centred(639, 40, HerbListModel::Con),
                   centred(687, 40, HerbListModel::Foc),
                   centred(735, 40, HerbListModel::Per)};
    for (int x : {230, 291, 355, 443, 491, 541, 588, 636, 684, 732})
        panel.separators.emplace_back(x, -1, 1, 32);
    panel.separatorColor = QColor(255, 255, 193);
    return panel;
}

// Rounds half to even into the range an integer field can be asked to take; a value beyond any
// integer is an invalid operation.
std::int64_t roundedValue(double value) {
    const double rounded = roundHalfEven(value);
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw Failure("Invalid floating point operation");
    return static_cast<std::int64_t>(rounded);
}

} // namespace

std::vector<FieldDef> THerbList::fields() {
    std::vector<FieldDef> defs = TSystemDB::ingredientFields();
    for (const char *name : {"RoundX", "RoundY"}) {
        FieldDef def;
        def.name = name;
        def.type = FieldType::Integer;
        def.fullSlot = true; // each takes a rounded coordinate in every record after the load
        defs.push_back(def);
    }
    return defs;
}

THerbList::THerbList(TSystemDB &db, LoadProgress *progress, QWidget *parent)
    : TView({"HerbList", 23, QStringLiteral("Ingredient List"), 5, 41}, parent)
    , tIngredients("tIngredients", fields())
    , DataSource1(new HerbListModel(tIngredients, this))
    , m_db(db) {
    imgHerb = typePicture(Shader17, "imgHerb", {15, 48}, "herb");
    imgFish = typePicture(Shader17, "imgFish", {15, 80}, "fish");
    imgMushroom = typePicture(Shader17, "imgMushroom", {95, 48}, "mushroom");
    imgOther = typePicture(Shader17, "imgOther", {95, 80}, "other");
    legendLabels = {
        skyLabel(Shader17, {45, 52}, "Herb", 13), skyLabel(Shader17, {45, 84}, "Fish", 13),
        skyLabel(Shader17, {125, 52}, "Mushroom", 13), skyLabel(Shader17, {125, 84}, "Other", 13)};
    const struct {
        int x;
        const char *text;
    } columns[] = {{13, "Type"},     {65, "Name"}, {248, "X Pos"}, {311, "Y Pos"},
                   {379, "Potency"}, {460, "STR"}, {508, "DEX"},   {556, "END"},
                   {604, "SPD"},     {652, "CON"}, {700, "FOC"},   {748, "PER"}};
    for (std::size_t i = 0; i < headings.size(); ++i) {
        headings[i] = skyLabel(Shader17, {columns[i].x, 124}, columns[i].text, 16);
        headings[i]->setAccessibleName(QLatin1String(columns[i].text)); // also when marked
        headings[i]->installEventFilter(this); // a click sorts by the column
    }

    DBCtrlGrid1 = place<CtrlGrid>(LMDPanelFill6, "DBCtrlGrid1", QRect(34, 152, 791, 480));
    fitHeadings(headings, DBCtrlGrid1->y() - Shader17->y() - 124);
    DBCtrlGrid1->setAccessibleName(QStringLiteral("Ingredient List"));
    DBCtrlGrid1->setFont(uiFont(13));
    // The place and the cursor of the rows' type pictures, which the model gives.
    imgType = place<QLabel>(DBCtrlGrid1->templatePanel(), "imgType", QRect(7, 3, 24, 24));
    imgType->setCursor(Qt::PointingHandCursor);
    DBCtrlGrid1->setPanelTemplate(rowPanel(imgType->geometry()));
    DBCtrlGrid1->setSelectedColor(SkyBlue);
    DataSource1->setTypePictures(
        {imgHerb->pixmap(), imgFish->pixmap(), imgMushroom->pixmap(), imgOther->pixmap()});
    DBCtrlGrid1->setModel(DataSource1);
    DBCtrlGrid1->setRowFinder(
        [this](const QString &typed) { return DataSource1->firstRowStartingWith(typed); });
    connectHandler(DBCtrlGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                   [this] { DBCtrlGrid1CurrentChanged(); });

    copyAction = new QAction(QStringLiteral("Copy"), DBCtrlGrid1);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetShortcut);
    DBCtrlGrid1->addAction(copyAction);
    DBCtrlGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connectHandler(copyAction, &QAction::triggered, this, [this] { copyClick(); });
    addSortMenu();

    addCloseButton();

    runFormCreate([this, progress] { FormCreate(progress); });
    // After a failure too, the list opens on the record the table's cursor stands on.
    showCursorRecord();
}

void THerbList::FormCreate(LoadProgress *progress) {
    const HerbListModel::Reload reload(*DataSource1);
    DBCtrlGrid1->setEmptyText(
        QStringLiteral("No ingredients loaded\n%1")
            .arg(QDir::current().absoluteFilePath(QFile::decodeName(m_db.catalogue.c_str()))));
    loadTable(tIngredients, m_db.sfCSV, m_db.catalogue, progress);

    const Field herbX = tIngredients.fieldByName("HerbX");
    const Field herbY = tIngredients.fieldByName("HerbY");
    Field roundX = tIngredients.fieldByName("RoundX");
    Field roundY = tIngredients.fieldByName("RoundY");
    tIngredients.first();
    // The table rounds the records in one pass up to the first whose position an integer field
    // cannot hold; from there on record by record, which reports it.
    const std::size_t rounded =
        tIngredients.storeRounded({herbX.index(), roundX.index()}, {herbY.index(), roundY.index()});
    if (rounded < tIngredients.recordCount()) {
        tIngredients.moveTo(rounded);
        while (!tIngredients.eof()) {
            tIngredients.edit();
            roundX.setInteger(roundedValue(herbX.asFloat()));
            roundY.setInteger(roundedValue(herbY.asFloat()));
            tIngredients.post();
            tIngredients.next();
        }
    }
    tIngredients.first();
}

bool THerbList::eventFilter(QObject *watched, QEvent *event) {
    const auto heading = std::find(headings.begin(), headings.end(), watched);
    if (heading == headings.end() ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease))
        return TView::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonRelease &&
        (*heading)->rect().contains(mouse->position().toPoint())) {
        const int column = static_cast<int>(heading - headings.begin());
        runHandler([&] { headingClick(column); });
    }
    return true;
}

// The current record stays current, and in sight, in the new order.
void THerbList::headingClick(int column) {
    DataSource1->headingClicked(static_cast<HerbListModel::Column>(column));
    showSortMark();
    if (DBCtrlGrid1->currentIndex().isValid())
        DBCtrlGrid1->scrollTo(DBCtrlGrid1->currentIndex());
}

void THerbList::addSortMenu() {
    sortMenu = new QMenu(QStringLiteral("Sort By"), this);
    sortMenu->setObjectName(QStringLiteral("mnuSort"));
    for (std::size_t i = 0; i < sortActions.size(); ++i) {
        sortActions[i] = sortMenu->addAction(headings[i]->accessibleName());
        sortActions[i]->setCheckable(true);
        connectHandler(sortActions[i], &QAction::triggered, this,
                       [this, i] { headingClick(int(i)); });
    }
    sortMenu->addSeparator();
    fileOrderAction = sortMenu->addAction(QStringLiteral("File Order"));
    connectHandler(fileOrderAction, &QAction::triggered, this, [this] {
        DataSource1->sortBy(DataSource1->sortColumn(), HerbListModel::Order::File);
        showSortMark();
    });
    DBCtrlGrid1->addAction(sortMenu->menuAction());
}

void THerbList::showSortMark() {
    const HerbListModel::Order order = DataSource1->order();
    const bool up = order == HerbListModel::Order::Ascending;
    const QString arrow = up ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC");
    for (std::size_t i = 0; i < headings.size(); ++i) {
        QLabel *heading = headings[i];
        const QString name = heading->accessibleName();
        const bool sorted =
            order != HerbListModel::Order::File && int(i) == int(DataSource1->sortColumn());
        // A small arrow after the name, so that it stays clear of the next heading.
        heading->setText(sorted ? QStringLiteral("%1<span style=\"font-size:%2px\">%3</span>")
                                      .arg(name.toHtmlEscaped())
                                      .arg(heading->font().pixelSize() * 3 / 4)
                                      .arg(arrow)
                                : name);
        heading->setAccessibleDescription(
            sorted ? (up ? QStringLiteral("sorted ascending") : QStringLiteral("sorted descending"))
                   : QString());
        heading->resize(heading->sizeHint().width(), heading->height());
        sortActions[i]->setChecked(sorted);
        sortActions[i]->setText(sorted ? name + u' ' + arrow : name);
    }
}

void THerbList::copyClick() {
    const QModelIndex current = DBCtrlGrid1->currentIndex();
    if (current.isValid())
        QGuiApplication::clipboard()->setText(DataSource1->rowText(current.row()));
}

void THerbList::showCursorRecord() {
    if (tIngredients.recordCount() == 0)
        return;
    const QModelIndex current =
        DataSource1->index(DataSource1->row(tIngredients.recNo()), HerbListModel::Type);
    DBCtrlGrid1->setCurrentIndex(current);
    DBCtrlGrid1->scrollTo(current);
}

void THerbList::DBCtrlGrid1CurrentChanged() {
    const QModelIndex current = DBCtrlGrid1->currentIndex();
    if (current.isValid())
        tIngredients.moveTo(DataSource1->record(current.row()));
}
