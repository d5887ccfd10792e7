/*
 * Implements a button whose face is a picture that changes with hover and selection. Mouse,
 * keyboard and direct presses all meet in click(), which runs Click() under the failure handler;
 * Click() emits the signal and then, if the button is selected, notifies the parent's controls.
 * Changes to the picture or its layout go through HandlePictureChange, which refits the control,
 * decides whether it is opaque and asks for a repaint. The hover and selected flags together
 * decide whether a pointer crossing swaps the picture.
 */
#include "ImageButton.h"

#include "ImageButtonAccessible.h"
#include "Rendering.h"

#include "common/FailureHandler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

// An SVG file and, once it has been asked for, its parsed renderer.
class SvgSource {
public:
    explicit SvgSource(const QString &path)
        : m_path(path) {}

    QSvgRenderer *renderer() {
        if (!m_parsed) {
            // Set before the attempt, so a file that fails to parse is not read again and the
            // renderer simply stays null.
            m_parsed = true;
            auto renderer = std::make_unique<QSvgRenderer>(m_path);
            if (renderer->isValid())
                m_renderer = std::move(renderer);
        }
        return m_renderer.get();
    }

private:
    QString m_path;
    bool m_parsed = false;
    std::unique_ptr<QSvgRenderer> m_renderer;
};

TPicture::TPicture(const QImage &image)
    : m_image(image) {}

TPicture TPicture::fromFile(const QString &path) {
    TPicture picture;
    // The suffix is lowered first, so "A.SVG" is taken as an SVG too.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg") || suffix == QLatin1String("svgz")) {
        picture.m_svg = std::make_shared<SvgSource>(path);
        picture.m_rendering = loadRendering(renderingPath(path));
    } else {
        picture.m_image = QImage(path);
    }
    return picture;
}

QSvgRenderer *TPicture::svg() const {
    return m_svg ? m_svg->renderer() : nullptr;
}

bool TPicture::hasGraphic() const {
    // The order matters: svg() may parse the file, so it is asked only when neither image is
    // there.
    return !m_image.isNull() || !m_rendering.isNull() || svg() != nullptr;
}

// The rendering answers first, which spares parsing the SVG just to measure it. A raster image is
// measured by its device pixel ratio: 128 x 116 pixels at ratio 2 give 64 x 58.
QSize TPicture::size() const {
    if (!m_rendering.isNull())
        return m_rendering.size();
    if (QSvgRenderer *renderer = svg())
        return renderer->defaultSize();
    return m_image.deviceIndependentSize().toSize();
}

QList<QRgb> TPicture::palette() const {
    return m_image.colorTable();
}

void TPicture::draw(QPainter &painter, const QRect &target, const QColor &background) const {
    if (!hasGraphic())
        return;
    if (!m_transparent)
        painter.fillRect(target, background);
    if (copiesRendering(painter, target)) {
        painter.drawImage(target.topLeft(), m_rendering);
    } else if (QSvgRenderer *renderer = svg()) {
        renderer->render(&painter, QRectF(target));
    } else {
        painter.save();
        // Smoothing is needed only when the image is scaled. The save and restore around it keep
        // the hint from leaking into the caller's later drawing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != size());
        painter.drawImage(target, m_image);
        painter.restore();
    }
}

bool TPicture::copiesRendering(const QPainter &painter, const QRect &target) const {
    if (m_rendering.isNull() || target.size() != m_rendering.size())
        return false;
    // Only a shift by whole device pixels puts each rendered pixel on one device pixel.
    const QTransform toDevice = painter.deviceTransform();
    // A scaled or rotated painter fails the type test, and a shift of 10.5 pixels fails the
    // rounding test. Both then draw from the vectors.
    return toDevice.type() <= QTransform::TxTranslate &&
           toDevice.dx() == std::round(toDevice.dx()) && toDevice.dy() == std::round(toDevice.dy());
}

// The static makes registration happen once. Registering again would yield a different number, and
// sender and receiver would no longer agree on the type.
QEvent::Type ButtonPressedEvent::eventType() {
    // The message keeps its own number; Qt hands out another only if that one is taken.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType(Message));
    return type;
}

TOrvexImageButton::TOrvexImageButton(QWidget *parent)
    : QWidget(parent) {
    resize(64, 58);
    // Reached by Tab only: a mouse click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    installImageButtonAccessibility();
}

void TOrvexImageButton::click() {
    if (isEnabled())
        runHandler([this] { Click(); });
}

void TOrvexImageButton::setPicture(const TPicture &picture) {
    m_picture = picture;
    HandlePictureChange();
}

void TOrvexImageButton::LoadPicture(const QString &path) {
    HandleLoadProgress(ProgressStage::Starting, 0, false, QRect(), QString());
    m_picture = TPicture::fromFile(path);
    HandleLoadProgress(ProgressStage::Ending, 100, true, QRect(QPoint(), m_picture.size()),
                       QString());
    HandlePictureChange();
}

// There is no test for an unchanged value here, so setting true again refits the control to its
// picture.
void TOrvexImageButton::setAutoSize(bool value) {
    m_autoSize = value;
    HandlePictureChange();
}

void TOrvexImageButton::setStretch(bool value) {
    if (value == m_stretch)
        return;
    m_stretch = value;
    HandlePictureChange();
}

void TOrvexImageButton::setCenter(bool value) {
    if (value == m_center)
        return;
    m_center = value;
    HandlePictureChange();
}

void TOrvexImageButton::setTransparent(bool value) {
    if (value == m_transparent)
        return;
    m_transparent = value;
    HandlePictureChange();
}

void TOrvexImageButton::setSelected(bool value) {
    if (value == m_selected)
        return;
    m_selected = value;
    HandlePictureChange();
}

QRect TOrvexImageButton::DestinationRect() const {
    if (m_stretch)
        return rect();
    const QSize picture = m_picture.size();
    // In a control 64 wide, a picture 32 wide starts at 16; one 75 wide starts at -11 / 2 = -5,
    // losing 5 pixels on the left and 6 on the right.
    if (m_center) // integer division cuts towards zero: a larger picture is cut on both sides
        return {QPoint((width() - picture.width()) / 2, (height() - picture.height()) / 2),
                picture};
    return {QPoint(0, 0), picture};
}

void TOrvexImageButton::HandlePictureChange() {
    const QSize picture = m_picture.size();
    // Resizing comes first because the covering test below reads the control's new size. An empty
    // picture leaves the size alone.
    if (m_autoSize && picture.width() >= 1 && picture.height() >= 1)
        setGeometry(QRect(pos(), picture));
    if (m_picture.hasGraphic()) {
        // Each picture carries its own transparency flag, and setPicture has just overwritten the
        // last one, so the button's setting is applied anew on each change.
        m_picture.setTransparent(m_transparent);
        const bool covers = picture.width() >= width() && picture.height() >= height();
        // The attribute promises Qt that painting fills the whole control, so Qt does not erase
        // behind it. An unstretched 64 x 40 picture in a 64 x 58 control must not claim this, or
        // the rest would keep stale pixels.
        setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.transparent() && (m_stretch || covers));
        // Displays here have no colour palettes, so the palette check never reports a change.
    } else {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    // A change made while painting does not schedule another paint.
    if (!m_drawing)
        update();
}

void TOrvexImageButton::HandleLoadProgress(ProgressStage stage, int percentDone, bool redrawNow,
                                           const QRect &rect, const QString &message) {
    // Of LoadPicture's two reports only Ending asks for a redraw, so at most one repaint happens
    // per load, before the progress handler is called.
    if (m_incrementalDisplay && redrawNow)
        repaint(); // no palettes here: paint directly
    if (m_onProgress)
        m_onProgress(this, stage, percentDone, redrawNow, rect, message);
}

void TOrvexImageButton::paintEvent(QPaintEvent *) {
    runHandler([this] {
        // Drawing is put back however the paint ends.
        struct Restore {
            bool &flag;
            bool saved;
            ~Restore() { flag = saved; }
        } restore{m_drawing, m_drawing};
        // The old value is already saved in restore. The painter is declared after it and so is
        // destroyed first, which keeps the flag set until painting has ended.
        m_drawing = true;
        QPainter painter(this);
        m_picture.draw(painter, DestinationRect(), palette().color(backgroundRole()));
        if (hasFocus())
            drawFocusMark(painter);
    });
}

void TOrvexImageButton::drawFocusMark(QPainter &painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Half of the 3-pixel pen falls outside its path, so an inset of 1.5 keeps the line inside the
    // control. At 64 x 58 the frame is 61 x 55 and the corner radius 6.875.
    const QRectF frame = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const qreal radius = std::min(frame.width(), frame.height()) / 8;
    painter.setPen(QPen(palette().color(QPalette::Highlight), 3));
    painter.drawRoundedRect(frame, radius, radius);
    painter.restore();
}

void TOrvexImageButton::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool press = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // The keypad modifier is let through because the numeric pad's Enter carries it. Combinations
    // such as Ctrl+Space go to the base class.
    if (!press || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A held key presses once; its repeats are consumed without effect.
    if (!event->isAutoRepeat())
        click();
}

void TOrvexImageButton::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    runHandler([this] {
        if (m_mouseInside || !isEnabled() || m_selected)
            return;
        m_mouseInside = true;
        setPicture(m_imageMouseEnter);
    });
}

void TOrvexImageButton::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    runHandler([this] {
        // A button selected while the pointer was over it keeps its picture and its hover flag
        // here; HandleSiblingPressed resets both later.
        if (!m_mouseInside || !isEnabled() || m_selected)
            return;
        m_mouseInside = false;
        setPicture(m_imageMouseExit);
    });
}

void TOrvexImageButton::mousePressEvent(QMouseEvent *event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
}

void TOrvexImageButton::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A press that began elsewhere, or a release outside the control, is no click. The flag is
    // cleared before click(), so receivers already see the press as finished.
    const bool clickedHere = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clickedHere)
        click();
}

void TOrvexImageButton::mouseDoubleClickEvent(QMouseEvent *event) {
    // The second press of a double click raises OnDblClick, not another click.
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void TOrvexImageButton::Click() {
    emit clicked();
    // Read after the signal, so a receiver that selects the button in response to this click also
    // triggers the picture change and the notification.
    if (!m_selected)
        return;
    setPicture(m_imageSelected);
    NotifySiblings();
}

void TOrvexImageButton::NotifySiblings() {
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Events are delivered synchronously and a receiver may delete other controls, so the list
    // holds guarded pointers instead of raw ones.
    QList<QPointer<QWidget>> controls;
    for (QWidget *control : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        controls.append(control);
    for (const QPointer<QWidget> &control : controls) {
        if (!control)
            continue; // removed by an earlier receiver
        ButtonPressedEvent message(ButtonPressedEvent::SiblingTag, this);
        QCoreApplication::sendEvent(control, &message);
    }
}

void TOrvexImageButton::HandleSiblingPressed(const ButtonPressedEvent &message) {
    if (message.tag() != ButtonPressedEvent::SiblingTag)
        return;
    const auto *sender = qobject_cast<const TOrvexImageButton *>(message.sender());
    // The sender receives its own message too and must keep its selection. A sender that is no
    // longer selected changes nothing.
    if (!sender || sender == this || !sender->Selected())
        return;
    setPicture(m_imageMouseExit);
    // The flag is written directly instead of through setSelected, since setPicture has already
    // run the change handling.
    m_selected = false;
    m_mouseInside = false;
    update();
}

bool TOrvexImageButton::event(QEvent *event) {
    // Compares with the registered type, not with Message, because Qt may have handed out another
    // number.
    if (event->type() == ButtonPressedEvent::eventType()) {
        runHandler([&] { HandleSiblingPressed(static_cast<const ButtonPressedEvent &>(*event)); });
        return true;
    }
    return QWidget::event(event);
}
