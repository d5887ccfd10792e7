/*
 * Draws a combo box as a flat face inside a grey line, with an arrow button at its right end.
 * drawComplexControl paints the face, the line, the button and the focus mark, and drawControl
 * paints the current text. Both take their geometry from the same helpers, which keeps the text
 * clear of the button. Other controls and elements go to DropDownStyle. setSolidFace fills the
 * palette roles from which the face and text colours are read.
 */
#include "SolidListStyle.h"

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <qdrawutil.h>

namespace {

const QColor Border(128, 128, 128);
constexpr int ArrowWidth = 16;
constexpr int TextIndent = 3;

// Inside the grey line: the arrow button on the right, the text field left of it.
QRect inner(const QRect &face) {
    return face.adjusted(1, 1, -1, -1);
}
QRect arrowRect(const QRect &face) {
    // For a face of 100 x 20 at the origin, the inside runs from x = 1 to 98 and the button from
    // 83 to 98. The text field below then spans 4 to 82, ending right beside it.
    const QRect r = inner(face);
    return {r.right() - ArrowWidth + 1, r.top(), ArrowWidth, r.height()};
}
QRect textRect(const QRect &face) {
    const QRect r = inner(face);
    return r.adjusted(TextIndent, 0, -ArrowWidth, 0);
}

void drawArrowButton(const QStyle *style, const QStyleOptionComboBox &list, QPainter *p,
                     const QWidget *widget) {
    const QRect r = arrowRect(list.rect);
    const QColor face = list.palette.color(QPalette::Button);
    // The button looks pressed only when the arrow is the sole active part.
    const bool sunken =
        list.activeSubControls == QStyle::SC_ComboBoxArrow && (list.state & QStyle::State_Sunken);
    if (sunken) {
        p->setPen(face.darker(150));
        p->setBrush(face);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so the
        // rectangle is made one smaller to stay inside. The grey line around the face does the
        // same.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    } else {
        // Outer edges in the face colour and the shadow, inner ones lighter and darker.
        QPalette shades(list.palette);
        shades.setColor(QPalette::Light, face);
        shades.setColor(QPalette::Button, face.lighter(115));
        shades.setColor(QPalette::Dark, face.darker(150));
        shades.setColor(QPalette::Shadow, face.darker(300));
        const QBrush fill(face);
        qDrawWinButton(p, r, shades, false, &fill);
    }
    QStyleOption arrow(list);
    arrow.rect = r.adjusted(3, 3, -3, -3);
    // Only the enabled flag is carried over, so the arrow does not see the list's focus or hover
    // state.
    arrow.state = list.state & QStyle::State_Enabled;
    if (sunken) {
        // The arrow moves a pixel down and right along with the pressed look.
        arrow.rect.translate(1, 1);
        arrow.state |= QStyle::State_Sunken;
    }
    arrow.palette.setColor(QPalette::WindowText, list.palette.color(QPalette::ButtonText));
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, p, widget);
}

} // namespace

void SolidListStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                        QPainter *painter, const QWidget *widget) const {
    const auto *list = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (control != CC_ComboBox || !list) {
        DropDownStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    const QRect face = list->rect;
    // Covers the whole face, so it must come before the line, the button and the focus mark.
    painter->fillRect(face, list->palette.color(QPalette::Button));
    painter->setPen(Border);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(face.adjusted(0, 0, -1, -1));
    drawArrowButton(this, *list, painter, widget);
    // The focus mark shows only when the focus was moved with the keyboard.
    if ((list->state & State_HasFocus) && (list->state & State_KeyboardFocusChange)) {
        painter->setPen(list->palette.color(QPalette::ButtonText));
        painter->setBrush(Qt::NoBrush);
        // On the 100 x 20 face this line runs from x = 2 to 81, leaving one clear pixel before the
        // button at 83.
        painter->drawRect(inner(face).adjusted(1, 1, -ArrowWidth - 2, -2));
    }
    painter->restore();
}

void SolidListStyle::drawControl(ControlElement element, const QStyleOption *option,
                                 QPainter *painter, const QWidget *widget) const {
    const auto *list = qstyleoption_cast<const QStyleOptionComboBox *>(option);
    if (element != CE_ComboBoxLabel || !list) {
        DropDownStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = textRect(list->rect);
    painter->save();
    // Text too long for the field is cut off at its edge instead of running over the button.
    painter->setClipRect(r);
    drawItemText(painter, r, list->textAlignment, list->palette, list->state & State_Enabled,
                 list->currentText, QPalette::ButtonText);
    painter->restore();
}

void setSolidFace(QComboBox *list, const QColor &face) {
    // Starting from the list's own palette keeps the roles not set here. Each setColor call covers
    // the active, inactive and disabled groups, so a disabled list has the same face and white
    // text.
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window})
        palette.setColor(role, face);
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        palette.setColor(role, Qt::white);
    list->setPalette(palette);
}
