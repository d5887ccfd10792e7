#include "Form.h"

#include "common/FailureHandler.h"

TForm::TForm(QWidget *parent)
    : QWidget(parent) {}

void TForm::setVisible(bool visible) {
    if (visible && isHidden())
        runHandler([this] { FormShow(); });
    QWidget::setVisible(visible);
}
