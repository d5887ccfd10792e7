#pragma once

// MatchDelegate: paints a search result's text with its matched part in bold, from the index's
// NameFilterModel match roles, and the detail of a name the catalogue holds more than once as a
// lighter text at the right.

#include <QStyledItemDelegate>

class MatchDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
