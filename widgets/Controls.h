#pragma once

// Small stand-ins for the platform controls the forms are drawn with: the bevelled background
// panel, the gradient-text header, the rectangle shape, the lowered bevel box and the smooth
// push button whose face is a picture.

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QProxyStyle>
#include <QWidget>

// White panel with a sunken inner bevel of the given width: that many rings of pixels from the
// outermost one inwards, each in the border colour on the top and left and the light colour on
// the bottom and right.
class PanelFill : public QWidget {
    Q_OBJECT
public:
    explicit PanelFill(QWidget *parent = nullptr);
    void setBevel(int width, const QColor &border, const QColor &light);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_bevelWidth = 0;
    QColor m_border;
    QColor m_light;
};

// A one-line header whose text fades between two colours over a shadow copy of itself.
class SmoothLabel : public QWidget {
    Q_OBJECT
public:
    explicit SmoothLabel(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setColors(const QColor &from, const QColor &to);
    void setShadowColors(const QColor &from, const QColor &to, QPoint offset);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_from, m_to;
    QColor m_shadowFrom, m_shadowTo;
    QPoint m_shadowOffset;
};

// A rectangle outlined with a one-pixel pen and filled with a brush; black on white by default.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget *parent = nullptr);
    QColor penColor() const { return m_pen; }
    QColor brushColor() const { return m_brush; }
    void setPenColor(const QColor &color);
    void setBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_pen = Qt::black;
    QColor m_brush = Qt::white;
};

// A lowered bevel box drawn behind a group of controls: a single one-pixel line around its edge,
// the shadow colour (the palette's dark) on the top and left and the highlight colour (its light)
// on the bottom and right. The inside is left to the parent.
class Bevel : public QWidget {
    Q_OBJECT
public:
    explicit Bevel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded push button in a face colour with a bevel, showing a picture; its stored caption is
// kept but not drawn. Without a picture it shows its accessible name. A ring marks the focus.
class SmoothButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SmoothButton(QWidget *parent = nullptr);
    void setColors(const QColor &face, const QColor &bevel);
    void setPicture(const QIcon &picture, QSize size);
    const QIcon &picture() const { return m_picture; }
    // The size the picture is asked for at pixel ratio 1: the one given, within the button.
    QSize askedPictureSize() const { return m_pictureSize.boundedTo(size()); }
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }
    QSize sizeHint() const override { return {130, 23}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_face = QColor(48, 101, 90);
    QColor m_bevel = Qt::gray;
    QIcon m_picture;
    QSize m_pictureSize;
    QString m_caption;
};

// The style for drop-down lists over the whole catalogue: the list drops down under its box as a
// plain list of a few rows, instead of opening as a menu, which first measures every item.
// Lists do not own their style: give it a parent that is destroyed after the lists using it.
class DropDownStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
