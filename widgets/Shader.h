#pragma once

// TShader: a container panel that paints its client area with a banded colour gradient and its
// caption on top. The views place their controls on one.

#include "common/Colour.h"

#include <QWidget>

#include <cstdint>

class TShader : public QWidget {
    Q_OBJECT
public:
    explicit TShader(QWidget *parent = nullptr);

    TColor FromColor() const { return m_fromColor; }
    TColor ToColor() const { return m_toColor; }
    TColor FromColorMirror() const { return m_fromColorMirror; }
    TColor ToColorMirror() const { return m_toColorMirror; }
    std::uint16_t Steps() const { return m_steps; }
    bool Direction() const { return m_direction; }

    void setFromColor(TColor value);
    void setToColor(TColor value);
    void setFromColorMirror(TColor value);
    void setToColorMirror(TColor value);
    void setSteps(std::uint16_t value);
    void setDirection(bool value);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_fromColor = 16711680;
    TColor m_toColor = 0;
    TColor m_fromColorMirror = clNone;
    TColor m_toColorMirror = clNone;
    std::uint16_t m_steps = 20;
    bool m_direction = false;
};
