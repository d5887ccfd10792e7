#include "ImageButton.h"

#include <QMouseEvent>
#include <QPainter>

TOrvexImageButton::TOrvexImageButton(QWidget *parent)
    : QWidget(parent) {
    resize(64, 58);
}

void TOrvexImageButton::setPicture(const QPixmap &picture) {
    m_picture = picture;
    update();
}

void TOrvexImageButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_picture.isNull())
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    else
        p.drawPixmap(0, 0, m_picture);
}

void TOrvexImageButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
