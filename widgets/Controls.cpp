/*
 * Small widgets that draw themselves, and a style that alters one hint. The setters only store
 * colours, sizes and pictures and ask for a repaint; the paint handlers read them when the event
 * arrives, each with its drawing wrapped in runHandler. What was never set falls back to a
 * default, the palette or, for the label's shadow, to nothing drawn.
 */
#include "Controls.h"

#include "common/FailureHandler.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

PanelFill::PanelFill(QWidget *parent)
    : QWidget(parent) {}

void PanelFill::setBevel(int width, const QColor &border, const QColor &light) {
    m_bevelWidth = width;
    m_border = border;
    m_light = light;
    update();
}

void PanelFill::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QRect r = rect();
        // In a panel of 100 by 50 with width 2, the first ring runs from (0,0) to (99,49) and the
        // second from (1,1) to (98,48).
        for (int i = 0; i < m_bevelWidth; ++i) {
            // sunken: dark on the top and left, light on the bottom and right
            const QRect edge = r.adjusted(i, i, -i, -i);
            p.setPen(m_border);
            p.drawLine(edge.topLeft(), edge.topRight());
            p.drawLine(edge.topLeft(), edge.bottomLeft());
            // Drawn after the border lines, so the light colour takes the two corners they share.
            p.setPen(m_light);
            p.drawLine(edge.bottomLeft(), edge.bottomRight());
            p.drawLine(edge.topRight(), edge.bottomRight());
        }
    });
}

SmoothLabel::SmoothLabel(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The text is only painted, so assistive technology needs it as a name.
    setAccessibleName(text);
}

void SmoothLabel::setColors(const QColor &from, const QColor &to) {
    m_from = from;
    m_to = to;
    update();
}

void SmoothLabel::setShadowColors(const QColor &from, const QColor &to, QPoint offset) {
    m_shadowFrom = from;
    m_shadowTo = to;
    m_shadowOffset = offset;
    update();
}

void SmoothLabel::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter p(this);
        p.setFont(font());
        auto drawFaded = [&](const QColor &from, const QColor &to, QPoint offset) {
            // The fade spans the widget's height and does not move with the offset, so text and
            // shadow fade over the same range.
            QLinearGradient fade(0, 0, 0, height());
            fade.setColorAt(0, from);
            fade.setColorAt(1, to);
            p.setPen(QPen(QBrush(fade), 1));
            p.drawText(rect().translated(offset), Qt::AlignLeft | Qt::AlignVCenter, m_text);
        };
        // A default QColor is invalid, so there is no shadow until one is set. It goes first, for
        // the text to lie over it.
        if (m_shadowFrom.isValid())
            drawFaded(m_shadowFrom, m_shadowTo, m_shadowOffset);
        // Each end falls back on its own: with only the first colour set, the text fades from it
        // to the palette's.
        drawFaded(m_from.isValid() ? m_from : palette().color(QPalette::WindowText),
                  m_to.isValid() ? m_to : palette().color(QPalette::WindowText), {});
    });
}

Shape::Shape(QWidget *parent)
    : QWidget(parent) {}

void Shape::setPenColor(const QColor &color) {
    if (color == m_pen)
        return;
    m_pen = color;
    update();
}

void Shape::setBrushColor(const QColor &color) {
    if (color == m_brush)
        return;
    m_brush = color;
    update();
}

void Shape::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter p(this);
        p.fillRect(rect(), m_brush);
        p.setPen(m_pen);
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel past the rectangle's size: in a widget of 20 by
        // 10, a rectangle of 19 by 9 covers columns 0 to 19 and rows 0 to 9.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    });
}

Bevel::Bevel(QWidget *parent)
    : QWidget(parent) {
    // Clicks go through to what lies beneath, so the box cannot block the controls it frames.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter p(this);
        const QRect r = rect();
        // The shadow takes the bottom-left corner, the highlight the top-right one.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.topLeft());
        // Stops one pixel short: at a width of 50 it ends at x = 48 and leaves 49 to the
        // highlight.
        p.drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomRight(), r.bottomLeft() + QPoint(1, 0));
    });
}

SmoothButton::SmoothButton(QWidget *parent)
    : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void SmoothButton::setColors(const QColor &face, const QColor &bevel) {
    m_face = face;
    m_bevel = bevel;
    update();
}

void SmoothButton::setPicture(const QIcon &picture, QSize size) {
    m_picture = picture;
    m_pictureSize = size;
    update();
}

void SmoothButton::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards, the antialiased one-pixel outline fills whole pixels instead of
        // blurring over two and being cut at the edge.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Pressed wins over hovered: the top is lightest under the mouse and least light when held
        // down, while the bottom then darkens.
        QColor top = m_face.lighter(isDown() ? 110 : underMouse() ? 160 : 140);
        QLinearGradient face(0, 0, 0, height());
        face.setColorAt(0, top);
        face.setColorAt(1, isDown() ? m_face.darker(115) : m_face);
        p.setBrush(face);
        p.setPen(QPen(m_bevel, 1));
        p.drawRoundedRect(r, 4, 4);
        const QSize size = askedPictureSize();
        // A picture of 16 by 16 in a button of 130 by 23 lands at (57,3). The size is bounded by
        // the button, so neither offset is negative.
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2),
                           size);
        if (!m_picture.isNull()) {
            // One rendering of the picture at the size it fits in, centred. QIcon::paint would
            // render an SVG picture twice, once to learn its size and once at that size, and
            // stretch the second rendering back over the first one's size.
            const QPixmap picture = m_picture.pixmap(size, devicePixelRatioF(),
                                                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
            // Back to logical pixels: at ratio 2 a pixmap of 32 by 32 counts as 16 by 16. A
            // smaller rendering keeps its size and is centred in the target.
            const QSize shown = picture.deviceIndependentSize().toSize();
            p.drawPixmap(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, shown, target),
                         picture);
        } else {
            p.setPen(Qt::black);
            p.drawText(rect(), Qt::AlignCenter, accessibleName());
        }
        if (hasFocus()) {
            // A ring just inside the bevel, in a colour that stands out on any face.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(palette().color(QPalette::HighlightedText), 2));
            p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 3, 3);
        }
    });
}

int DropDownStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const {
    // Zero makes a combo box open as a list; other hints keep the base style's answer.
    if (hint == QStyle::SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
