#pragma once

// TShader: a container panel that paints its client area with a banded colour gradient and its
// caption on top. The views place their controls on one.
//
// The gradient runs from FromColor to ToColor in 128 bands, top to bottom (Direction false) or
// left to right (true). With FromColorMirror set, the area is split in two halves along that
// axis and the second half runs from FromColorMirror to ToColorMirror. A none FromColor draws no
// gradient, so the panel's own background shows; a none end colour acts as white.

#include "common/Colour.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;
class QPalette;

// One band of a gradient: the rectangle it fills and its colour.
struct GradientBand {
    QRect rect;
    Rgb color;
};

// The channels of a colour value; system colours come from the palette, the none colour is white.
Rgb colorChannels(TColor color, const QPalette &palette);

// The 128 bands from one colour to another over area, in drawing order (later bands cover
// earlier ones where they overlap).
std::vector<GradientBand> gradientBands(QRect area, Rgb from, Rgb to, bool horizontal);

class TShader : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint FromColor READ FromColor WRITE setFromColor)
    Q_PROPERTY(uint ToColor READ ToColor WRITE setToColor)
    Q_PROPERTY(uint FromColorMirror READ FromColorMirror WRITE setFromColorMirror)
    Q_PROPERTY(uint ToColorMirror READ ToColorMirror WRITE setToColorMirror)
    Q_PROPERTY(ushort Steps READ Steps WRITE setSteps)
    Q_PROPERTY(bool Direction READ Direction WRITE setDirection)
    Q_PROPERTY(QString Version READ Version WRITE setVersion)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
public:
    explicit TShader(QWidget *parent = nullptr);

    TColor FromColor() const { return m_fromColor; }
    TColor ToColor() const { return m_toColor; }
    TColor FromColorMirror() const { return m_fromColorMirror; }
    TColor ToColorMirror() const { return m_toColorMirror; }
    // Stored only: the painting always uses 128 bands.
    std::uint16_t Steps() const { return m_steps; }
    bool Direction() const { return m_direction; }
    QString Version() const;

    void setFromColor(TColor value);
    void setToColor(TColor value);
    void setFromColorMirror(TColor value);
    void setToColorMirror(TColor value);
    void setSteps(std::uint16_t value);
    void setDirection(bool value);
    // The version is fixed; writes are ignored.
    void setVersion(const QString &) {}

    // The packed version: major, minor, release and build, one byte each from the top.
    virtual int GetVersionNumber() const { return 0x01030000; }

    // Sets the four colours of a colour style, then repaints every direct child control.
    void ApplyStyle(quint8 style);

    // The caption, drawn on one line, vertically centred, horizontally as alignment says
    // (Qt::AlignLeft, Qt::AlignRight or Qt::AlignHCenter).
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override { return {185, 41}; }

protected:
    void paintEvent(QPaintEvent *event) override;

    void DrawGradient(QPainter &painter, QRect area, TColor from, TColor to, TColor fromMirror,
                      TColor toMirror, bool horizontal) const;
    void DrawGradientBands(QPainter &painter, QRect area, TColor from, TColor to,
                           bool horizontal) const;

private:
    TColor m_fromColor = 16711680;
    TColor m_toColor = 0;
    TColor m_fromColorMirror = clNone;
    TColor m_toColorMirror = clNone;
    std::uint16_t m_steps = 20;
    bool m_direction = false;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
