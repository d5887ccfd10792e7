/*
 * Paints a row in two passes: the style draws the item with its text taken out, then the text is
 * laid out and drawn here, so that one part of it can be bold. The match span and the detail come
 * from the index's roles. The detail is drawn before the name, because its width decides how much
 * room the name keeps.
 */
#include "MatchDelegate.h"

#include "views/search/NameFilterModel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

void MatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    QTextLayout layout(text, opt.font);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const int start = index.data(NameFilterModel::MatchStartRole).toInt();
    const int length = index.data(NameFilterModel::MatchLengthRole).toInt();
    // Set before the layout begins, since bold letters change the widths.
    if (length > 0)
        layout.setFormats({{start, length, bold}});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return;
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->save();
    // A detail stands at the right in a lighter colour; the name gives way to it.
    const QString detail = index.data(NameFilterModel::DetailRole).toString();
    if (!detail.isEmpty()) {
        QColor light = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        light.setAlphaF(0.6f);
        painter->setPen(light);
        painter->setFont(opt.font);
        // The detail starts a third of the way in, so in a 300 pixel area the first 100 stay with
        // the name.
        const QRect detailArea = area.adjusted(area.width() / 3, 0, -2, 0);
        const QRect drawn =
            painter->boundingRect(detailArea, Qt::AlignRight | Qt::AlignVCenter, detail);
        painter->drawText(detailArea, Qt::AlignRight | Qt::AlignVCenter, detail);
        // The name ends 6 pixels before the drawn detail, and the clip below cuts off what is
        // longer.
        area.setRight(std::min(area.right(), drawn.left() - 6));
    }
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(area);
    const qreal top = area.top() + (area.height() - line.height()) / 2;
    layout.draw(painter, QPointF(area.left() + 2, top));
    painter->restore();
}
