/*
 * Paints a panel with a gradient made of solid bands and a caption over it. paintEvent hands the
 * stored colours to DrawGradient, which splits the area in two when a mirror colour is set.
 * DrawGradientBands then turns the colour values into channels and fills the rectangles that
 * gradientBands works out. The setters ask for a repaint only when a value really changes, and
 * ApplyStyle goes through them to set four colours together.
 */
#include "Shader.h"

#include "common/FailureHandler.h"
#include "common/Rounding.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int bandCount = 128;

// The palette role that stands for each system colour index.
QPalette::ColorRole systemColorRole(int index) {
    static constexpr std::array<std::pair<int, QPalette::ColorRole>, 29> roles = {{
        {0, QPalette::Midlight},         // scroll bar
        {1, QPalette::Window},           // desktop background
        {2, QPalette::Highlight},        // active caption
        {3, QPalette::Mid},              // inactive caption
        {4, QPalette::Window},           // menu
        {5, QPalette::Base},             // window
        {6, QPalette::Shadow},           // window frame
        {7, QPalette::WindowText},       // menu text
        {8, QPalette::Text},             // window text
        {9, QPalette::HighlightedText},  // caption text
        {10, QPalette::Window},          // active border
        {11, QPalette::Window},          // inactive border
        {12, QPalette::Mid},             // application workspace
        {13, QPalette::Highlight},       // highlight
        {14, QPalette::HighlightedText}, // highlight text
        {15, QPalette::Button},          // button face
        {16, QPalette::Dark},            // button shadow
        {17, QPalette::PlaceholderText}, // grey text
        {18, QPalette::ButtonText},      // button text
        {19, QPalette::WindowText},      // inactive caption text
        {20, QPalette::Light},           // button highlight
        {21, QPalette::Shadow},          // 3D dark shadow
        {22, QPalette::Midlight},        // 3D light
        {23, QPalette::ToolTipText},     // info text
        {24, QPalette::ToolTipBase},     // info background
        {26, QPalette::Link},            // hot light
        {27, QPalette::Highlight},       // gradient active caption
        {28, QPalette::Mid},             // gradient inactive caption
        {29, QPalette::Highlight},       // menu highlight
    }};
    // Index 25 has no entry, so it ends at the Window role below, as does an index above 29.
    for (const auto &[i, role] : roles)
        if (i == index)
            return role;
    return QPalette::Window;
}

// The low byte is 15, the button face in the table above.
constexpr TColor clBtnFace = 0x8000000F;

// One row of the style table. When fromMirror is clNone the gradient runs over the whole area in
// one piece and toMirror is not used.
struct StyleColors {
    TColor from, to, fromMirror, toMirror;
};

// A row's position is the style number given to ApplyStyle, so rows must not be reordered or
// removed.
constexpr std::array<StyleColors, 13> styles = {{
    {16640730, 14986888, clNone, clNone},
    {15524577, 11769496, clNone, clNone},
    {13627626, 9224369, clNone, clNone},
    {16777215, 14938354, clNone, clNone},
    {16445929, 15587527, 15587527, 16773863},
    {13616833, 12958644, 12958644, 15527141},
    {clBtnFace, clBtnFace, clNone, clNone},
    {16777215, 14938354, clNone, clNone},
    {}, // 8 keeps the colours
    {16381427, 15195349, 15195349, 16513776},
    {16644337, 16576469, clNone, clNone},
    {16575452, 16571329, clNone, clNone},
    {clBtnFace, clBtnFace, clNone, clNone},
}};

int roundedInt(double v) {
    return static_cast<int>(roundHalfEven(v));
}

} // namespace

Rgb colorChannels(TColor color, const QPalette &palette) {
    if (color == clNone)
        return {255, 255, 255};
    if (isSystemColor(color)) {
        // System colours are looked up in the palette at each call, so a panel using them follows
        // a palette change at its next painting.
        const QColor c = palette.color(systemColorRole(systemColorIndex(color)));
        return {c.red(), c.green(), c.blue()};
    }
    return rgbOf(color);
}

std::vector<GradientBand> gradientBands(QRect area, Rgb from, Rgb to, bool horizontal) {
    const int nearEdge = horizontal ? area.left() : area.top();
    // One past the last pixel, which is why it is built from the width or height: QRect's right()
    // and bottom() are the last pixel itself.
    const int farEdge = nearEdge + (horizontal ? area.width() : area.height());
    // The steps divide by the number of bands, so the last band stops one step short of the end
    // colour. From 0 to 255 the step is about 1.99, and band 127 gets 253.
    const double redStep = (to.red - from.red) / double(bandCount);
    const double greenStep = (to.green - from.green) / double(bandCount);
    const double blueStep = (to.blue - from.blue) / double(bandCount);
    const double bandSize = (farEdge - nearEdge) / double(bandCount);
    // Truncating and adding one makes each band longer than its share, so rounding the starts
    // leaves no gaps. At 256 pixels the share is 2 and the length 3, and each band overlaps the
    // next by a pixel that the next one paints over.
    const int length = static_cast<int>(std::trunc(bandSize)) + 1;

    std::vector<GradientBand> bands;
    bands.reserve(bandCount);
    for (int i = 0; i < bandCount; ++i) {
        const Rgb color{from.red + roundedInt(i * redStep), from.green + roundedInt(i * greenStep),
                        from.blue + roundedInt(i * blueStep)};
        // The start is computed from the index and not added up band by band, so rounding errors
        // do not accumulate.
        const int start = nearEdge + roundedInt(i * bandSize);
        // The extra length would carry the last bands past the area, so they are cut at its far
        // edge.
        const int end = std::min(start + length, farEdge);
        // A band with nothing left is dropped, so fewer than 128 may come back. At 41 pixels band
        // 127 starts at 40.68, rounded to 41, which is already the far edge. An empty area gives
        // no bands.
        if (end <= start)
            continue;
        const QRect rect = horizontal ? QRect(start, area.top(), end - start, area.height())
                                      : QRect(area.left(), start, area.width(), end - start);
        bands.push_back({rect, color});
    }
    return bands;
}

TShader::TShader(QWidget *parent)
    : QWidget(parent) {
    // Where no gradient is drawn, the panel's own background shows.
    setAutoFillBackground(true);
}

QString TShader::Version() const {
    const auto v = static_cast<std::uint32_t>(GetVersionNumber());
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v >> 24 & 0xFF)
        .arg(v >> 16 & 0xFF)
        .arg(v >> 8 & 0xFF)
        .arg(v & 0xFF);
}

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

void TShader::setCaption(const QString &caption) {
    if (caption != m_caption) {
        m_caption = caption;
        update();
    }
}

void TShader::setAlignment(Qt::Alignment alignment) {
    if (alignment != m_alignment) {
        m_alignment = alignment;
        update();
    }
}

void TShader::ApplyStyle(quint8 style) {
    // Style 8 and numbers from 13 up leave the colours alone, though the children are still
    // repainted below. Row 8 is there only to keep the later rows in place; its empty entry must
    // not be applied as colours.
    if (style < styles.size() && style != 8) {
        const StyleColors &s = styles[style];
        setFromColor(s.from);
        setToColor(s.to);
        setFromColorMirror(s.fromMirror);
        setToColorMirror(s.toMirror);
    }
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->update();
}

void TShader::DrawGradientBands(QPainter &painter, QRect area, TColor from, TColor to,
                                bool horizontal) const {
    for (const GradientBand &band : gradientBands(area, colorChannels(from, palette()),
                                                  colorChannels(to, palette()), horizontal))
        painter.fillRect(band.rect, QColor(band.color.red, band.color.green, band.color.blue));
}

void TShader::DrawGradient(QPainter &painter, QRect area, TColor from, TColor to, TColor fromMirror,
                           TColor toMirror, bool horizontal) const {
    // This ends the mirrored half too: without a FromColor, the mirror colours are not drawn
    // either.
    if (from == clNone)
        return;
    if (fromMirror == clNone) {
        DrawGradientBands(painter, area, from, to, horizontal);
        return;
    }
    // With an odd extent the second half gets the extra pixel: 41 rows split into 20 and 21.
    const int half = (horizontal ? area.width() : area.height()) / 2;
    QRect first = area;
    QRect second = area;
    if (horizontal) {
        first.setWidth(half);
        // setLeft, like setTop below, moves one edge and leaves the opposite one in place, so the
        // second half still ends where the area does.
        second.setLeft(area.left() + half);
    } else {
        first.setHeight(half);
        second.setTop(area.top() + half);
    }
    DrawGradientBands(painter, first, from, to, horizontal);
    DrawGradientBands(painter, second, fromMirror, toMirror, horizontal);
}

void TShader::paintEvent(QPaintEvent *) {
    runHandler([this] {
        QPainter painter(this);
        // The gradient covers the whole widget, so it has to come before the caption.
        DrawGradient(painter, rect(), m_fromColor, m_toColor, m_fromColorMirror, m_toColorMirror,
                     m_direction);
        if (!m_caption.isEmpty()) {
            painter.setFont(font());
            painter.setPen(palette().color(QPalette::WindowText));
            // Only the horizontal part of the alignment counts; a vertical flag such as
            // Qt::AlignTop is masked out in favour of centring.
            const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
            painter.drawText(rect(), int(horizontal | Qt::AlignVCenter | Qt::TextSingleLine),
                             m_caption);
        }
    });
}
