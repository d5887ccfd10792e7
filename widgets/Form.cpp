/*
 * Runs a form's show handler ahead of Qt's own showing, and builds see-through labels on the
 * placement template.
 */
#include "Form.h"

#include "common/FailureHandler.h"

#include <QLabel>

TForm::TForm(QWidget *parent)
    : QWidget(parent) {}

void TForm::setVisible(bool visible) {
    // Showing a form that is already shown does not run the handler again.
    if (visible && isHidden())
        runHandler([this] { FormShow(); });
    QWidget::setVisible(visible);
}

QLabel *TForm::placeLabel(QWidget *parent, const char *name, QPoint at, const QString &text,
                          const QFont &font, const QColor &color) {
    auto *label = place<QLabel>(parent, name, QRect(at, QSize()), text);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Measures last, because the size depends on the font set above.
    label->adjustSize();
    return label;
}
