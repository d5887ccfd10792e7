/*
 * Drives TOrvexImageButton and its helpers through synthetic events and compares the pixels they
 * paint, mostly by solid colours that stand for the button's pictures. Qt Test runs the private
 * slots in turn: a slot ending in _data fills a table, and its partner runs once per row, fetching
 * the columns by name. init and cleanup surround each run, sharing one failure recorder that must
 * be empty at the end. The later tests leave the single button for stored renderings, icons, the
 * main window, the keyboard and accessibility, where two separately drawn images are compared
 * pixel by pixel.
 */
#include "CatalogueFolder.h"
#include "FailureRecorder.h"

#include "app/fMain.h"
#include "data/dSystemDB.h"
#include "resources/PictureSizes.h"
#include "widgets/Controls.h"
#include "widgets/ImageButton.h"
#include "widgets/RenderedIcon.h"
#include "widgets/Rendering.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The default size equals the size of a new button, so a picture made without a size covers the
// whole button. The premultiplied format keeps alpha, which the test with a fully transparent
// picture needs.
QImage solid(QColor color, QSize size = {64, 58}) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Each pixel tells where it is: red = x, green = y.
QImage coordinates(QSize size) {
    // Each channel holds eight bits, so positions are unique only up to 256 pixels a side; the
    // largest picture used here is 100 by 100.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

// The four pictures of a button, told apart by colour letter.
const QColor Initial = Qt::red;      // r
const QColor Enter = Qt::green;      // g
const QColor Exit = Qt::blue;        // b
const QColor SelectedPic = Qt::cyan; // s
const QColor Replaced = Qt::magenta; // m

// The comparison is exact. A blended, scaled or background pixel gives '?', which matches no
// expected letter, so such a test fails instead of passing on a near colour.
char colourLetter(QRgb pixel) {
    const struct {
        QColor colour;
        char letter;
    } known[] = {{Initial, 'r'}, {Enter, 'g'}, {Exit, 'b'}, {SelectedPic, 's'}, {Replaced, 'm'}};
    for (const auto &k : known)
        if (k.colour.rgb() == pixel)
            return k.letter;
    return '?';
}

// Paints the button afresh through grab, so it works for a button that was never shown. The
// sampled point (10, 10) has to lie inside the picture; the smallest picture used with it is 30 by
// 20.
char shown(TOrvexImageButton &button) {
    return colourLetter(button.grab().toImage().pixel(10, 10));
}

// Only setPicture sets the face that is on display; the other three are stored until a pointer
// move or a click calls for them. After this call the button therefore shows 'r'.
void setPictures(TOrvexImageButton &button) {
    button.setImageMouseEnter(TPicture(solid(Enter)));
    button.setImageMouseExit(TPicture(solid(Exit)));
    button.setImageSelected(TPicture(solid(SelectedPic)));
    button.setPicture(TPicture(solid(Initial)));
}

// sendEvent delivers at once, so the handler has finished when this returns. No real pointer is
// moved, and the button need not be visible.
void pointerEnters(QWidget *widget) {
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(widget, &enter);
}

// A leave carries no position, so a plain QEvent of that type is enough.
void pointerLeaves(QWidget *widget) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

} // namespace

class TestImageButton : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls these two by name around every test run, once for each data row and not just
    // once for each function.
    void init();
    void cleanup();

    void newButton();
    void pointerSequence_data();
    void pointerSequence();
    void selectedClickClearsSiblings_data();
    void selectedClickClearsSiblings();
    void siblingNotification_data();
    void siblingNotification();
    void destinationRect_data();
    void destinationRect();
    void autoSize();
    void settersRunChangeOnlyOnChange_data();
    void settersRunChangeOnlyOnChange();
    void opaqueRule_data();
    void opaqueRule();
    void notTransparentDrawsBackground();
    void pictureIsACopy();
    void svgPicture_data();
    void svgPicture();
    void loadProgress();
    void renderingFormat_data();
    void renderingFormat();
    void buildTimeRendering_data();
    void buildTimeRendering();
    void renderingOrVectors_data();
    void renderingOrVectors();
    void renderedIcon_data();
    void renderedIcon();
    void windowPicturesAreRendered();
    void mainWindowButtons_data();
    void mainWindowButtons();
    void keyboardPress_data();
    void keyboardPress();
    void tabFocusAndMark();
    void accessiblePress();

private:
    // Lives as long as the test object, so its messages would carry over from one test to the next
    // if init did not empty them. A test that provokes a failure on purpose has to clear the list
    // before it ends.
    FailureRecorder m_failures;
};

void TestImageButton::init() {
    // A test that failed in cleanup leaves its messages behind; without this line the next test
    // would fail for them too.
    m_failures.messages.clear();
    // Painting leaves no trace in Qt's warnings, such as an unbalanced painter save.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
}

void TestImageButton::cleanup() {
    // Turns a failure that was caught and recorded, and so would otherwise pass unnoticed, into a
    // failed test that prints the recorded texts.
    QVERIFY2(m_failures.messages.isEmpty(), qPrintable(m_failures.messages.join(u'\n')));
}

void TestImageButton::newButton() {
    TOrvexImageButton button;
    // Other tests rely on this size, for example as the size an empty picture leaves unchanged and
    // as the control size in the table of destination rectangles.
    QCOMPARE(button.size(), QSize(64, 58));
    QVERIFY(button.Transparent());
    QVERIFY(!button.AutoSize() && !button.Stretch() && !button.Center());
    QVERIFY(!button.IncrementalDisplay() && !button.Selected());
    QVERIFY(!button.Drawing() && !button.MouseInside());
    QVERIFY(!button.Picture().hasGraphic());
    QVERIFY(button.GetPalette().isEmpty());
    // An empty picture draws nothing: the parent shows through.
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Replaced);
    parent.setPalette(palette);
    parent.resize(100, 100);
    // The parent owns the child and deletes it. The child sits at (0, 0), so the centre sampled
    // below is (31, 28), well inside both widgets.
    auto *child = new TOrvexImageButton(&parent);
    QCOMPARE(parent.grab().toImage().pixel(child->geometry().center()), Replaced.rgb());
}

// Steps: E pointer enters, L pointer leaves, D disable, C click, R replace the enter picture
// (with magenta). After each step the shown picture: r initial, g enter, b exit, s selected,
// m replaced.
void TestImageButton::pointerSequence_data() {
    // steps, pictures and inside run in parallel: character i of each belongs to step i, and '1'
    // in inside means that MouseInside is true after that step. The three strings of a row must
    // have equal lengths.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("pictures");
    QTest::addColumn<QString>("inside");

    // Traced: entering shows g and sets inside, leaving shows b and clears it, and entering again
    // shows g once more. The initial picture does not come back.
    QTest::newRow("enter, leave, enter") << false << "ELE"
                                         << "gbg"
                                         << "101";
    QTest::newRow("initial picture until the pointer moves") << false << "C"
                                                             << "r"
                                                             << "0";
    // A leave counts only after an enter, so the first step keeps r rather than showing the exit
    // picture.
    QTest::newRow("leave first does nothing") << false << "LE"
                                              << "rg"
                                              << "01";
    // The second E comes while the pointer is already inside, so the picture replaced at R is not
    // fetched and g stays. Only the leave changes the face, to b.
    QTest::newRow("second enter swaps nothing") << false << "EREL"
                                                << "gggb"
                                                << "1110";
    // Replacing a stored picture does not touch the face on display: R leaves b showing, and the
    // next E brings up m.
    QTest::newRow("enter after a full pass takes the new picture") << false << "ELRE"
                                                                   << "gbbm"
                                                                   << "1001";
    QTest::newRow("disabled keeps its picture") << false << "DEL"
                                                << "rrr"
                                                << "000";
    // A disabled button ignores the leave, so both its face and its inside state stay as they were
    // when it was disabled.
    QTest::newRow("disabled while inside stays inside") << false << "EDL"
                                                        << "ggg"
                                                        << "111";
    // While selected, neither E nor L changes the face or the inside state; only the click swaps
    // in s.
    QTest::newRow("selected ignores the pointer, click shows selected") << true << "ELC"
                                                                        << "rrs"
                                                                        << "000";
    QTest::newRow("unselected click changes nothing") << false << "EC"
                                                      << "gg"
                                                      << "11";
}

void TestImageButton::pointerSequence() {
    QFETCH(bool, selected);
    QFETCH(QString, steps);
    QFETCH(QString, pictures);
    QFETCH(QString, inside);

    QWidget parent;
    parent.resize(200, 200);
    auto *button = new TOrvexImageButton(&parent);
    setPictures(*button);
    // Selecting by the setter leaves the initial picture in place. The row with a selected button
    // expects r until the click.
    button->setSelected(selected);
    parent.move(400, 400); // away from the pointer, which stays at the screen's corner
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    int clicks = 0;
    // Counts the signal apart from the pictures, because a click on an unselected button emits
    // clicked although its face stays the same.
    connect(button, &TOrvexImageButton::clicked, this, [&] { ++clicks; });

    int expectedClicks = 0;
    for (int i = 0; i < steps.size(); ++i) {
        switch (steps[i].toLatin1()) {
        case 'E':
            pointerEnters(button);
            break;
        case 'L':
            pointerLeaves(button);
            break;
        case 'D':
            button->setEnabled(false);
            break;
        case 'R':
            button->setImageMouseEnter(TPicture(solid(Replaced)));
            break;
        case 'C':
            // The click itself sends no enter or leave here: the pointer is already in place.
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
            ++expectedClicks;
            break;
        }
        // Checked after every step and not just at the end, so a wrong face in between cannot be
        // hidden by a later step that corrects it.
        QCOMPARE(shown(*button), pictures[i].toLatin1());
        QCOMPARE(button->MouseInside(), inside[i] == QLatin1Char('1'));
    }
    // Catches both a lost click and an extra one, such as a press that emits the signal twice.
    QCOMPARE(clicks, expectedClicks);
}

// Records the button-pressed notices a control receives.
class NoticeLog : public QObject {
public:
    // One entry for each delivery, in order, written as receiver, tag and sender: "other 90 from
    // pressed".
    QStringList notices;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The type is compared at run time because it is no constant of the QEvent enumeration.
        // The cast below is valid only after this check, since the filter sees every kind of event
        // its objects receive.
        if (event->type() == ButtonPressedEvent::eventType()) {
            const auto &notice = static_cast<const ButtonPressedEvent &>(*event);
            notices.append(QStringLiteral("%1 %2 from %3")
                               .arg(watched->objectName())
                               .arg(notice.tag())
                               .arg(notice.sender()->objectName()));
        }
        // Returning false lets the event travel on to its receiver, so the log watches the
        // exchange without changing it.
        return false;
    }
};

void TestImageButton::selectedClickClearsSiblings_data() {
    QTest::addColumn<QString>("press"); // mouse, Space or the accessible press action
    // The three ways to press must have the same effect on the siblings, so they share one test
    // body and one set of expectations.
    QTest::newRow("mouse click") << "mouse";
    QTest::newRow("Space") << "space";
    QTest::newRow("press action") << "action";
}

// Two selected buttons and one under the pointer share a parent, in a window that also holds
// selected buttons outside it: the notice reaches the parent's controls only.
void TestImageButton::selectedClickClearsSiblings() {
    QFETCH(QString, press);
    // The number lies in the range Qt leaves to applications, 1000 to 65535, so it cannot clash
    // with an event of Qt itself.
    QCOMPARE(int(ButtonPressedEvent::eventType()), 45080);

    // The window holds two panels and the button "uncle"; the first panel holds the pressed button
    // and its siblings, the second holds "cousin". Buttons are 64 wide and stand at x = 0, 70 and
    // 140, and uncle at 310 lies beyond the first panel's width of 300, so none covers another.
    QWidget window;
    window.resize(400, 300);
    auto *parent = new QWidget(&window);
    parent->setGeometry(0, 0, 300, 100);
    auto *cousins = new QWidget(&window);
    cousins->setGeometry(0, 150, 300, 100);
    // Makes a button with all four pictures, already selected and showing 'r'. The owner deletes
    // it.
    const auto button = [](QWidget *owner, const char *name, int x) {
        auto *b = new TOrvexImageButton(owner);
        b->setObjectName(QLatin1String(name));
        b->move(x, 0);
        setPictures(*b);
        b->setSelected(true);
        return b;
    };
    TOrvexImageButton *pressed = button(parent, "pressed", 0);
    TOrvexImageButton *other = button(parent, "other", 70);
    TOrvexImageButton *inside = button(parent, "inside", 140);
    // Has to come before the pointer enters, because a selected button ignores the pointer and
    // would never become inside.
    inside->setSelected(false); // under the pointer instead
    pointerEnters(inside);
    QVERIFY(inside->MouseInside());
    TOrvexImageButton *cousin = button(cousins, "cousin", 0);
    TOrvexImageButton *uncle = button(&window, "uncle", 310);
    // Takes the notice and ignores it.
    auto *label = new QLabel(QStringLiteral("not a button"), parent);
    label->setObjectName(QStringLiteral("label"));
    // Declared after the window and so destroyed before it; Qt drops a destroyed filter from the
    // objects it was installed on.
    NoticeLog log;
    // The window and both panels are watched as well, so a notice sent to a container, or passed
    // up from a child, would show as an extra entry.
    for (QObject *o : std::initializer_list<QObject *>{&window, parent, cousins, pressed, other,
                                                       inside, cousin, uncle, label})
        o->installEventFilter(&log);
    window.move(400, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    if (press == QLatin1String("mouse")) {
        QTest::mouseClick(pressed, Qt::LeftButton, {}, QPoint(5, 5));
    } else if (press == QLatin1String("space")) {
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Space);
    } else {
        // Qt keeps the interface in its own cache and owns it, so the test does not delete it.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(pressed);
        QVERIFY(a && a->actionInterface());
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // The sender also receives its own notice, but it must stay selected and show its selected
    // picture.
    QCOMPARE(shown(*pressed), 's');
    QVERIFY(pressed->Selected());
    // Two different starting states end alike: "other" was selected with its initial picture,
    // "inside" was unselected with its enter picture. Both now show the exit picture, are
    // unselected and no longer count as under the pointer.
    for (TOrvexImageButton *b : {other, inside}) {
        QCOMPARE(shown(*b), 'b');
        QVERIFY(!b->Selected());
        QVERIFY(!b->MouseInside());
    }
    // The same kind of button with the same starting state, but under another parent, keeps both
    // its face and its selection.
    for (TOrvexImageButton *b : {cousin, uncle}) {
        QCOMPARE(shown(*b), 'r');
        QVERIFY(b->Selected());
    }
    // Every control of the parent, the sender included, in creation order; nothing else.
    QCOMPARE(log.notices, (QStringList{"pressed 90 from pressed", "other 90 from pressed",
                                       "inside 90 from pressed", "label 90 from pressed"}));
    // The cleared button takes the next pointer entry as usual.
    pointerEnters(other);
    // This works because clearing also reset the inside state; otherwise the entry would count as
    // a second one and swap nothing.
    QCOMPARE(shown(*other), 'g');
    QVERIFY(other->MouseInside());
}

void TestImageButton::siblingNotification_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("senderSelected");
    QTest::addColumn<bool>("fromItself");
    QTest::addColumn<bool>("cleared");

    // The one row in which every condition holds: tag 90, a selected sender, and a sender other
    // than the receiver. Each further row breaks exactly one of them.
    QTest::newRow("tag 90 from a selected button") << 90 << true << false << true;
    QTest::newRow("another tag") << 91 << true << false << false;
    QTest::newRow("sender not selected") << 90 << false << false << false;
    // The receiver is selected and the tag fits, so only the comparison of sender and receiver can
    // stop it from clearing itself.
    QTest::newRow("from itself") << 90 << true << true << false;
}

void TestImageButton::siblingNotification() {
    QFETCH(int, tag);
    QFETCH(bool, senderSelected);
    QFETCH(bool, fromItself);
    QFETCH(bool, cleared);

    QWidget parent;
    auto *receiver = new TOrvexImageButton(&parent);
    auto *sender = new TOrvexImageButton(&parent);
    setPictures(*receiver);
    receiver->setSelected(true);
    sender->setSelected(senderSelected);
    // The notice is sent by hand, without a click, so that tags and senders can be tried which a
    // press would not produce. It may live on the stack because sendEvent returns only after
    // delivery.
    ButtonPressedEvent message(tag, fromItself ? receiver : sender);
    QCoreApplication::sendEvent(receiver, &message);
    QCOMPARE(receiver->Selected(), !cleared);
    // Clearing swaps in the exit picture, not the initial one. A notice that is ignored leaves the
    // initial picture alone.
    QCOMPARE(shown(*receiver), cleared ? 'b' : 'r');
}

void TestImageButton::destinationRect_data() {
    QTest::addColumn<QSize>("control");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("natural size") << QSize(64, 58) << QSize(100, 100) << false << false
                                  << QRect(0, 0, 100, 100);
    // Half the difference on each axis: (64 - 100) / 2 = -18 and (58 - 100) / 2 = -21. The picture
    // overhangs the control on all sides.
    QTest::newRow("centre, larger picture")
        << QSize(64, 58) << QSize(100, 100) << false << true << QRect(-18, -21, 100, 100);
    // -37 / 2 gives -18 and -43 / 2 gives -21 in integer division. Rounding down would give -19
    // and -22 and shift the picture by a pixel.
    QTest::newRow("centre, odd overhang cuts towards zero")
        << QSize(63, 57) << QSize(100, 100) << false << true << QRect(-18, -21, 100, 100);
    // (64 - 21) / 2 = 21 and (58 - 11) / 2 = 23, with the odd remainder left at the right and
    // bottom.
    QTest::newRow("centre, smaller picture")
        << QSize(64, 58) << QSize(21, 11) << false << true << QRect(21, 23, 21, 11);
    QTest::newRow("stretch") << QSize(64, 58) << QSize(100, 100) << true << false
                             << QRect(0, 0, 64, 58);
    // With centring alone this picture would land at (21, 23); stretching makes it fill the
    // control instead.
    QTest::newRow("stretch wins over centre")
        << QSize(64, 58) << QSize(21, 11) << true << true << QRect(0, 0, 64, 58);
}

void TestImageButton::destinationRect() {
    QFETCH(QSize, control);
    QFETCH(QSize, picture);
    QFETCH(bool, stretch);
    QFETCH(bool, center);
    QFETCH(QRect, expected);

    TOrvexImageButton button;
    button.resize(control);
    button.setPicture(TPicture(coordinates(picture)));
    button.setStretch(stretch);
    button.setCenter(center);
    QCOMPARE(button.DestinationRect(), expected);

    // The painted pixels come from that rectangle.
    const QImage painted = button.grab().toImage();
    // The first pixel of the picture that is visible in the button. For the larger centred picture
    // it is (0, 0), which must show the picture's pixel (18, 21); for the smaller one it is (21,
    // 23), which must show pixel (0, 0).
    const QPoint inside = expected.intersected(button.rect()).topLeft();
    const QRgb pixel = painted.pixel(inside);
    if (stretch) {
        QCOMPARE(painted.pixel(0, 0), qRgb(0, 0, 0));
        // Scaling may sample or blend neighbouring columns, so the right edge is allowed to be off
        // by a column: a picture 100 wide must give a red of at least 98 there, one 21 wide at
        // least 19.
        QVERIFY(qRed(painted.pixel(control.width() - 1, 0)) >= picture.width() - 2);
    } else {
        QCOMPARE(pixel, qRgb(inside.x() - expected.x(), inside.y() - expected.y(), 0));
    }
}

void TestImageButton::autoSize() {
    TOrvexImageButton button;
    button.move(7, 9);
    button.setAutoSize(true);
    QCOMPARE(button.geometry(), QRect(7, 9, 64, 58)); // empty picture: size kept
    button.setPicture(TPicture(solid(Initial, {30, 20})));
    // Only the size follows the picture; the position set by move stays.
    QCOMPARE(button.geometry(), QRect(7, 9, 30, 20));
    // A plain resize is not undone at once: the size changes back only when the change handling
    // runs again.
    button.resize(50, 50);
    button.setAutoSize(true); // runs the change handling every time
    QCOMPARE(button.size(), QSize(30, 20));
    button.setAutoSize(false);
    button.setPicture(TPicture(solid(Initial, {40, 40})));
    // With AutoSize off, the 40 by 40 picture leaves the button at its last size.
    QCOMPARE(button.size(), QSize(30, 20));
}

void TestImageButton::settersRunChangeOnlyOnChange_data() {
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("defaultValue");

    // The second column must match the button's real default, since the test first sets that value
    // and expects nothing to happen.
    QTest::newRow("Stretch") << QByteArray("Stretch") << false;
    QTest::newRow("Center") << QByteArray("Center") << false;
    QTest::newRow("Transparent") << QByteArray("Transparent") << true;
    QTest::newRow("Selected") << QByteArray("Selected") << false;
}

// AutoSize makes the change handling visible: it resizes the button to its picture.
void TestImageButton::settersRunChangeOnlyOnChange() {
    QFETCH(QByteArray, property);
    QFETCH(bool, defaultValue);

    TOrvexImageButton button;
    setPictures(button);
    // The picture's size differs from the 50 by 50 given below, so a run of the change handling is
    // visible as a jump to 30 by 20.
    button.setPicture(TPicture(solid(Initial, {30, 20})));
    button.setAutoSize(true);
    button.resize(50, 50);
    // setProperty returns true only for a declared property, so a misspelt name fails here rather
    // than passing as a setter that did nothing.
    QVERIFY(button.setProperty(property, defaultValue));
    QCOMPARE(button.size(), QSize(50, 50));
    QVERIFY(button.setProperty(property, !defaultValue));
    QCOMPARE(button.size(), QSize(30, 20));
    QCOMPARE(button.property(property).toBool(), !defaultValue);
    QCOMPARE(shown(button), 'r'); // no setter swaps the picture
}

void TestImageButton::opaqueRule_data() {
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("opaque");

    // A transparent button is not opaque even when its picture covers it, because what lies behind
    // must still be painted first.
    QTest::newRow("transparent, covering") << true << false << QSize(64, 58) << false;
    QTest::newRow("transparent, stretched") << true << true << QSize(10, 10) << false;
    QTest::newRow("opaque, covering") << false << false << QSize(64, 58) << true;
    QTest::newRow("opaque, stretched") << false << true << QSize(10, 10) << true;
    // Both sides have to be covered: 63 is one short of the button's 64, and the generous height
    // of 100 does not make up for it.
    QTest::newRow("opaque, too narrow") << false << false << QSize(63, 100) << false;
    // Stretching covers the button only if there is something to stretch, so an empty picture is
    // never enough.
    QTest::newRow("opaque, no graphic") << false << true << QSize() << false;
}

void TestImageButton::opaqueRule() {
    QFETCH(bool, transparent);
    QFETCH(bool, stretch);
    QFETCH(QSize, picture);
    QFETCH(bool, opaque);

    TOrvexImageButton button;
    // Starts from true so that the rows expecting false prove that the button clears the
    // attribute, not merely that it was never set.
    button.setAttribute(Qt::WA_OpaquePaintEvent, true);
    button.setTransparent(transparent);
    button.setStretch(stretch);
    button.setPicture(picture.isEmpty() ? TPicture() : TPicture(solid(Initial, picture)));
    QCOMPARE(button.testAttribute(Qt::WA_OpaquePaintEvent), opaque);
    // The source image is fully opaque, so the flag comes from the button, which passes its own
    // setting on to the picture it is given. An empty picture reports transparent either way.
    QCOMPARE(button.Picture().transparent(), picture.isEmpty() || transparent);
}

void TestImageButton::notTransparentDrawsBackground() {
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Replaced);
    parent.setPalette(palette);
    auto *button = new TOrvexImageButton(&parent);
    // A picture that has a graphic but no visible pixel: any colour seen at the sampled point
    // comes from a background.
    button->setPicture(TPicture(solid(Qt::transparent)));
    QCOMPARE(parent.grab().toImage().pixel(10, 10), Replaced.rgb()); // shows through

    // The button gets a blue background of its own while the parent stays magenta, so the two
    // cannot be mistaken for each other.
    palette.setColor(QPalette::Window, Exit);
    button->setPalette(palette);
    button->setTransparent(false);
    QCOMPARE(button->grab().toImage().pixel(10, 10), Exit.rgb());
}

void TestImageButton::pictureIsACopy() {
    QImage image = solid(Initial);
    TOrvexImageButton button;
    button.setPicture(TPicture(image));
    // QImage shares its pixels between copies until one is changed. The fill must alter only the
    // test's own image, so the button goes on showing red.
    image.fill(Exit);
    QCOMPARE(shown(button), 'r');
}

void TestImageButton::svgPicture_data() {
    QTest::addColumn<QByteArray>("source"); // empty: no file
    QTest::addColumn<QSize>("size");

    QTest::newRow("drawing") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" "
                                           "height=\"20\"><rect width=\"30\" height=\"20\" "
                                           "fill=\"#00ff00\"/></svg>")
                             << QSize(30, 20);
    // The file exists and can be opened but is cut off inside a tag, which has to end the same way
    // as a missing file.
    QTest::newRow("not svg") << QByteArray("<svg><rect") << QSize();
    QTest::newRow("missing") << QByteArray() << QSize();
}

// An SVG file is read when the picture is first used; one that cannot be read is an empty
// picture for every copy, and the button then draws nothing.
void TestImageButton::svgPicture() {
    QFETCH(QByteArray, source);
    QFETCH(QSize, size);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.svg"));
    if (!source.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(source) == source.size());
    }
    const TPicture picture = TPicture::fromFile(path);
    const TPicture copy = picture; // taken before the file is read
    if (!size.isValid())           // told once, when the file is read
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot ")));
    // The first use of either copy, and so the moment of reading. The warning must come exactly
    // once: a missing one fails the ignoreMessage above, and a second one fails the rule set in
    // init.
    QCOMPARE(copy.hasGraphic(), size.isValid());
    // The other copy knows the result without reading again. An unreadable picture reports 0 by 0,
    // not Qt's invalid size.
    QCOMPARE(picture.size(), size.isValid() ? size : QSize(0, 0));

    TOrvexImageButton button;
    button.setAutoSize(true);
    button.setPicture(copy);
    QCOMPARE(button.size(), size.isValid() ? size : QSize(64, 58));
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Only DrawChildren is passed, so the window background is left out and the transparent image
    // shows just what the button itself paints.
    button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(image.pixel(5, 5), size.isValid() ? qRgb(0, 255, 0) : qRgba(0, 0, 0, 0));
}

void TestImageButton::loadProgress() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(solid(Enter, {30, 20}).save(path));

    TOrvexImageButton button;
    button.setIncrementalDisplay(true);
    button.setAutoSize(true); // shows that the loaded picture's change is handled
    QStringList reports;
    // A failed comparison in this callback returns from the callback only, yet Qt Test still
    // records it and the test fails.
    button.setOnProgress([&](TOrvexImageButton *sender, ProgressStage stage, int percent,
                             bool redrawNow, const QRect &rect, const QString &message) {
        QCOMPARE(sender, &button);
        QVERIFY(message.isEmpty());
        reports.append(QStringLiteral("%1 %2 %3 %4x%5")
                           .arg(int(stage))
                           .arg(percent)
                           .arg(redrawNow)
                           .arg(rect.width())
                           .arg(rect.height()));
    });
    button.LoadPicture(path);
    // Reads as stage, percent, redraw flag and rectangle: the start comes with no area, and the
    // end at 100 percent asks for a redraw of the full 30 by 20.
    QCOMPARE(reports, (QStringList{QStringLiteral("0 0 0 0x0"), QStringLiteral("2 100 1 30x20")}));
    QCOMPARE(button.Picture().size(), QSize(30, 20));
    QCOMPARE(button.size(), QSize(30, 20));
    QCOMPARE(shown(button), 'g');
    QVERIFY(!button.Drawing());

    reports.clear();
    // A load that fails still reports both a start and an end, so a caller that shows progress is
    // not left waiting. The earlier picture is replaced by an empty one.
    button.LoadPicture(dir.filePath(QStringLiteral("missing.png")));
    QCOMPARE(reports.size(), 2);
    QVERIFY(!button.Picture().hasGraphic());
}

// Each pixel of its own colour and opacity.
QImage renderingPattern(QSize size) {
    // In the largest pattern, 3 by 2, opacity runs from 10 at (0, 0) to 160 + 50 + 10 = 220 at (2,
    // 1), so it stays within a byte. The colours are premultiplied because the image format stores
    // them so. As the pixels all differ, swapped rows, columns or channels show up.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qPremultiply(qRgba(40 * x, 100 * y, 200, 80 * x + 50 * y + 10)));
    return image;
}

void TestImageButton::renderingFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // of the pattern decoded; invalid for no rendering
    const QByteArray stored = encodeRendering(renderingPattern({3, 2}));
    QTest::newRow("three by two") << stored << QSize(3, 2);
    QTest::newRow("one pixel") << encodeRendering(renderingPattern({1, 1})) << QSize(1, 1);
    // One byte too few or too many is refused alike: the length must fit the stated size exactly,
    // and no partial image is returned.
    QTest::newRow("a byte short") << stored.chopped(1) << QSize();
    QTest::newRow("a byte over") << stored + '\0' << QSize();
    QTest::newRow("the header cut") << stored.left(7) << QSize();
    QTest::newRow("no rows") << QByteArray(8, '\0') << QSize();
    // The size must be rejected before it is used to reserve memory or to compute a length that
    // could overflow.
    QTest::newRow("too large to count") << QByteArray(8, '\xff') << QSize();
}

void TestImageButton::renderingFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const QImage image = decodeRendering(bytes);
    if (size.isValid())
        QCOMPARE(image, renderingPattern(size));
    else
        QVERIFY(image.isNull());
}

void TestImageButton::buildTimeRendering_data() {
    QTest::addColumn<QString>("rendering");
    QTest::addColumn<QString>("artwork");
    QTest::addColumn<QSize>("size");
    for (const char *face : {"recipe-over", "ingredients-over", "calculate-out"}) {
        const QString artwork = QStringLiteral(":/images/%1.svg").arg(face);
        // The rendering's path is derived from the artwork's path by the function the program
        // uses, so the table follows if the naming changes.
        QTest::newRow(face) << renderingPath(artwork) << artwork << QSize(128, 128);
    }
    // One artwork is stored in four sizes, so here the path names the side instead of being
    // derived from the artwork.
    for (const int side : {16, 32, 64, 128})
        QTest::newRow(qPrintable(QStringLiteral("window icon %1").arg(side)))
            << QStringLiteral(":/rendered/icon/%1").arg(side)
            << QStringLiteral(":/images/tavrin.svg") << QSize(side, side);
}

// The renderings made when the program is built hold exactly the pixels that the picture draws
// from the SVG at run time, at pixel ratio 1.
void TestImageButton::buildTimeRendering() {
    QFETCH(QString, rendering);
    QFETCH(QString, artwork);
    QFETCH(QSize, size);
    const QImage stored = loadRendering(rendering);
    QCOMPARE(stored.size(), size);

    // A copy outside the resources has no rendering, so it is drawn from its vectors.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("artwork.svg"));
    QVERIFY(QFile::copy(artwork, copy));
    // Uses the pattern tests' premultiplied format and starts fully transparent, so half-covered
    // edge pixels keep their own alpha and can equal the stored ones.
    QImage drawn(size, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    TPicture::fromFile(copy).draw(painter, drawn.rect(), Qt::white);
    // Painting ends before the image is compared, so that everything drawn has reached it.
    painter.end();
    QCOMPARE(stored, drawn);
}

void TestImageButton::renderedIcon_data() {
    QTest::addColumn<QString>("artwork");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<bool>("made"); // a rendering was made for the request
    const QString close = QStringLiteral(":/images/close.svg");
    const QString calculate = QStringLiteral(":/images/calculate.svg");
    // clang-format off
    QTest::newRow("close, own size")          << close     << closePictureSize     << 1.0 << QIcon::Normal   << true;
    QTest::newRow("calculate, fitted")        << calculate << calculatePictureSize << 1.0 << QIcon::Normal   << true;
    // The path depends on artwork and size but not on mode, so the disabled icon starts from the
    // same rendering and must still match the greyed icon that Qt makes from the SVG.
    QTest::newRow("calculate, disabled")      << calculate << calculatePictureSize << 1.0 << QIcon::Disabled << true;
    // At ratio 2 the request is for twice the pixels on each side, and no rendering of that size
    // exists.
    QTest::newRow("calculate, pixel ratio 2") << calculate << calculatePictureSize << 2.0 << QIcon::Normal   << false;
    QTest::newRow("close, other size")        << close     << QSize(64, 9)         << 1.0 << QIcon::Normal   << false;
    // clang-format on
}

// The icon over the build-time renderings gives the pixels an SVG icon renders, for every size,
// mode and pixel ratio: a rendering is only handed out for the request it was made for.
void TestImageButton::renderedIcon() {
    QFETCH(QString, artwork);
    QFETCH(QSize, asked);
    QFETCH(qreal, ratio);
    QFETCH(QIcon::Mode, mode);
    QFETCH(bool, made);
    // Looks up by device pixels, that is the asked size times the ratio. This checks the table
    // itself: if a rendering were missing, the comparison below would pass on vectors alone.
    QCOMPARE(!loadRendering(renderingPath(artwork, asked * ratio)).isNull(), made);
    // The leading :: is needed because the test method of the same name hides the function inside
    // this class.
    const QImage got = ::renderedIcon(artwork).pixmap(asked, ratio, mode).toImage();
    const QImage vectors = QIcon(artwork).pixmap(asked, ratio, mode).toImage();
    QVERIFY(!got.isNull());
    QCOMPARE(got, vectors);
}

void TestImageButton::renderingOrVectors_data() {
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QRgb>("drawn");
    const QRgb rendering = qRgb(255, 0, 0), vectors = qRgb(0, 255, 0);
    QTest::newRow("own size") << QTransform() << QSize(20, 10) << rendering;
    // Moving by whole pixels keeps rendered and device pixels aligned, so a straight copy stays
    // exact.
    QTest::newRow("shifted by whole pixels")
        << QTransform::fromTranslate(3, 2) << QSize(20, 10) << rendering;
    // At half a pixel each rendered pixel would straddle two device pixels, and a copy would blur
    // or shift it.
    QTest::newRow("shifted by half a pixel")
        << QTransform::fromTranslate(0.5, 0) << QSize(20, 10) << vectors;
    QTest::newRow("another size") << QTransform() << QSize(40, 20) << vectors;
    // The target is still 20 by 10, but the painter doubles it to 40 by 20 on the device, so
    // comparing the target size alone would not be enough.
    QTest::newRow("scaled") << QTransform::fromScale(2, 2) << QSize(20, 10) << vectors;
}

// A picture copies its build-time rendering only where each rendered pixel lands on one device
// pixel; elsewhere it draws its vectors. The fixture's rendering is red, its vectors green.
void TestImageButton::renderingOrVectors() {
    QFETCH(QTransform, transform);
    QFETCH(QSize, target);
    QFETCH(QRgb, drawn);
    const TPicture picture = TPicture::fromFile(QStringLiteral(":/fixture/drawn.svg"));
    QCOMPARE(picture.size(), QSize(20, 10));
    QImage device(64, 32, QImage::Format_ARGB32_Premultiplied);
    device.fill(Qt::transparent);
    QPainter painter(&device);
    painter.setTransform(transform);
    picture.draw(painter, QRect(QPoint(), target), Qt::white);
    painter.end();
    // Samples the middle of the target after the transform: (10, 5) for the plain case, (13, 7)
    // for the whole shift and (20, 10) when scaled. All of these lie inside the 64 by 32 device
    // and away from blended edges.
    QCOMPARE(device.pixel(transform.map(QRectF(QPoint(), target).center()).toPoint()), drawn);
}

// The first frame of the main window and of each view copies the build-time renderings of the
// picture buttons' pictures: each asks for a size the build rendered it for.
void TestImageButton::windowPicturesAreRendered() {
    const QByteArray catalogue = "Ashen Sage,Herb,10,20,5,1,2,3,4,5,6,7\r\n";
    // The order of declaration matters: locals are destroyed in reverse, so the main window goes
    // first, then the database, then the folder, and last the bytes the folder was given a pointer
    // to.
    CatalogueFolder folder(&catalogue);
    TSystemDB db;
    TMain main;
    main.setSystemDB(db);
    main.show(); // loads the catalogue
    const QList<TOrvexImageButton *> faces = main.findChildren<TOrvexImageButton *>();
    QCOMPARE(faces.size(), 3);
    for (TOrvexImageButton *face : faces) {
        QVERIFY2(face->Picture().hasRendering(), qPrintable(face->objectName()));
        face->click(); // opens its view
    }
    int pictured = 0;
    // Gathered after the clicks, so that buttons belonging to the opened views are included.
    for (const SmoothButton *button : main.findChildren<SmoothButton *>()) {
        if (button->picture().isNull())
            continue;
        // Uses the size the button really asks for, so changing a button's picture size without
        // adding a rendering for it fails here with the path that is lacking.
        const QString path = renderingPath(button->picture().name(), button->askedPictureSize());
        QVERIFY2(!loadRendering(path).isNull(),
                 qPrintable(button->objectName() + QStringLiteral(" asks for ") + path));
        ++pictured;
    }
    // Guards against an empty success: if the search found no button with a picture, the loop
    // above would check nothing.
    QVERIFY(pictured >= 4); // a close button in each view and the calculator's buttons
}

void TestImageButton::mainWindowButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("artwork");
    QTest::addColumn<bool>("startsOver");
    QTest::addColumn<QString>("caption");

    // clang-format off
    QTest::newRow("recipe")      << "bRecipeStats" << "recipe"      << true  << "Recipe Stats";
    QTest::newRow("ingredients") << "bIngredients" << "ingredients" << true  << "Ingredients";
    QTest::newRow("calculator")  << "bCalculate"   << "calculate"   << false << "Calculate";
    // clang-format on
}

// The main window's buttons swap their artwork as the pointer passes over them, and assistive
// technology finds them as push buttons named by their captions.
void TestImageButton::mainWindowButtons() {
    QFETCH(QString, name);
    QFETCH(QString, artwork);
    QFETCH(bool, startsOver);
    QFETCH(QString, caption);

    TMain main;
    auto *button = main.findChild<TOrvexImageButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->size(), QSize(128, 128));
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(button->Transparent() && !button->Stretch() && !button->Center());
    QVERIFY(!button->AutoSize() && !button->Selected());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QCOMPARE(accessible->text(QAccessible::Name), caption);
    QVERIFY(accessible->actionInterface());
    QVERIFY(accessible->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));

    // Draws one artwork by itself, the way the button should show it. A file that cannot be read
    // gives a null image, which the check below turns into a clear failure.
    const auto face = [&](const char *state) {
        const TPicture picture =
            TPicture::fromFile(QStringLiteral(":/images/%1-%2.svg").arg(artwork, state));
        if (!picture.hasGraphic())
            return QImage();
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        picture.draw(painter, image.rect(), Qt::white);
        return image;
    };
    const QImage over = face("over");
    const QImage out = face("out");
    QVERIFY(!over.isNull() && !out.isNull());
    // If the two artworks were equal, the comparisons that follow could not tell whether the face
    // was swapped.
    QVERIFY(over != out);
    // Renders the button without a window background, so its pixels can equal artwork drawn on a
    // transparent image.
    const auto drawn = [&] {
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // For a button that does not start with the "over" face this only says that the face is
    // different, not which one it is.
    QCOMPARE(drawn() == over, startsOver);
    pointerEnters(button);
    QVERIFY(drawn() == over);
    pointerLeaves(button);
    QVERIFY(drawn() == out);
}

void TestImageButton::keyboardPress_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << true << 1;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << true << 1;
    // The keypad modifier comes with the key itself and must not block the press as Alt does in
    // the row below.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << 1;
    QTest::newRow("another key") << int(Qt::Key_A) << 0 << true << 0;
    QTest::newRow("Return with Alt is left to shortcuts")
        << int(Qt::Key_Return) << int(Qt::AltModifier) << true << 0;
    QTest::newRow("disabled") << int(Qt::Key_Space) << 0 << false << 0;
}

// A key press clicks as the mouse does, a held key once; the press action likewise.
void TestImageButton::keyboardPress() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enabled);
    QFETCH(int, clicks);

    TOrvexImageButton button;
    int clicked = 0;
    connect(&button, &TOrvexImageButton::clicked, this, [&] { ++clicked; });
    button.setEnabled(enabled);
    QKeyEvent first(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The last argument marks the event as the repeat of a held key. Both events are sent, so an
    // expected count of 1 means that the repeat added nothing.
    QKeyEvent repeated(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), true);
    QCoreApplication::sendEvent(&button, &first);
    QCoreApplication::sendEvent(&button, &repeated);
    QCOMPARE(clicked, clicks);
    // A key that does not click must stay unaccepted, so that a parent or a shortcut can still use
    // it.
    if (enabled) // a disabled widget swallows input before its handlers see it
        QCOMPARE(first.isAccepted(), clicks > 0);

    // Counts the action alone. It does not depend on the row's key, only on whether the button is
    // enabled.
    clicked = 0;
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&button);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicked, enabled ? 1 : 0);
}

// Tab brings the focus to the button and a frame marks it; a mouse click leaves the focus where
// it was.
void TestImageButton::tabFocusAndMark() {
    QWidget window;
    // Qt's default tab order follows creation, so the order edit, button, after is what the Tab
    // presses below walk through.
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(0, 0, 100, 20);
    auto *button = new TOrvexImageButton(&window);
    button->setGeometry(0, 30, 128, 128);
    button->setPicture(TPicture(solid(Initial, {128, 128})));
    auto *after = new QLineEdit(&window);
    after->setGeometry(0, 170, 100, 20);
    window.move(400, 400);
    window.show();
    window.activateWindow();
    // Keyboard focus counts only in the active window; without this wait the focus checks could
    // run too early.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    const QImage unfocused = button->grab().toImage();

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(60, 60));
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(button->hasFocus());
    const QImage focused = button->grab().toImage();
    // Taken from the button's own palette, so the test holds under any colour scheme whose
    // highlight is not the picture's red.
    const QRgb mark = button->palette().color(QPalette::Highlight).rgb();
    // The frame runs along all four edges; the middle keeps the picture.
    for (const QPoint p : {QPoint(64, 2), QPoint(64, 125), QPoint(2, 64), QPoint(125, 64)}) {
        // The points lie two pixels in from each edge: the last pixel is 127, so 125 mirrors 2.
        // The unfocused image must show plain picture there, which proves that the frame belongs
        // to the focus.
        QCOMPARE(focused.pixel(p), mark);
        QCOMPARE(unfocused.pixel(p), Initial.rgb());
    }
    QCOMPARE(focused.pixel(64, 64), Initial.rgb());
    button->setPicture(TPicture()); // without a picture the mark still shows
    QCOMPARE(button->grab().toImage().pixel(64, 2), mark);
    // Puts the same picture back, since the last comparison is against the image taken at the
    // start.
    button->setPicture(TPicture(solid(Initial, {128, 128})));

    QTest::keyClick(button, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    // The whole image is compared, so no trace of the frame may remain once the focus has moved
    // on.
    QCOMPARE(button->grab().toImage(), unfocused);
}

// The press action clicks through the failure handler: a failing click handler is reported.
// The focus action, which every focusable control has, stays.
void TestImageButton::accessiblePress() {
    QWidget window;
    auto *edit = new QLineEdit(&window); // holds the focus first
    auto *button = new TOrvexImageButton(&window);
    button->move(0, 30);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(edit->hasFocus());
    // The handler throws on purpose. The exception must not escape from doAction, or the test
    // would stop at that call.
    connect(button, &TOrvexImageButton::clicked, this,
            [] { throw std::runtime_error("handler failed"); });
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = accessible->actionInterface();
    QVERIFY(accessible->state().focusable);
    // The comparison is exact, so it fixes the order too: press first, then focus, with no further
    // action.
    QCOMPARE(actions->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(),
                                                  QAccessibleActionInterface::setFocusAction()}));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_failures.messages, QStringList{QStringLiteral("handler failed")});
    // The failure was expected; left in the list, it would make cleanup fail this test.
    m_failures.messages.clear();
    // Pressing through the accessible action leaves the focus alone, as a mouse click does; moving
    // it takes the separate action below.
    QVERIFY(edit->hasFocus());
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    QVERIFY(button->hasFocus());
    QVERIFY(m_failures.messages.isEmpty());
}

// Supplies main with the application object that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImageButton)
#include "tst_imagebutton.moc"
