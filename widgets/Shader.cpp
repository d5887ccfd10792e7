#include "Shader.h"

#include <QPainter>

// Placeholder painting until the banded gradient lands: a plain fill in FromColor.

TShader::TShader(QWidget *parent)
    : QWidget(parent) {}

void TShader::setFromColor(TColor value) {
    if (value != m_fromColor) {
        m_fromColor = value;
        update();
    }
}
void TShader::setToColor(TColor value) {
    if (value != m_toColor) {
        m_toColor = value;
        update();
    }
}
void TShader::setFromColorMirror(TColor value) {
    if (value != m_fromColorMirror) {
        m_fromColorMirror = value;
        update();
    }
}
void TShader::setToColorMirror(TColor value) {
    if (value != m_toColorMirror) {
        m_toColorMirror = value;
        update();
    }
}
void TShader::setSteps(std::uint16_t value) {
    if (value != m_steps) {
        m_steps = value;
        update();
    }
}
void TShader::setDirection(bool value) {
    if (value != m_direction) {
        m_direction = value;
        update();
    }
}

void TShader::paintEvent(QPaintEvent *) {
    const Rgb c = rgbOf(m_fromColor);
    QPainter(this).fillRect(rect(), QColor(c.red, c.green, c.blue));
}
