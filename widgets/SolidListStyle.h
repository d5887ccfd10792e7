#pragma once

// The look of a drop-down list in one solid colour, drawn by a style instead of a style sheet
// (a style sheet's per-showing polish keeps memory it never returns). The face is filled with
// the list's Button colour inside a grey line, its text and arrow in ButtonText, the arrow on a
// raised button shaded from the face colour; the list under it shows Base and Text. A focused
// list carries a frame in its text colour around the text.

#include "widgets/Controls.h"

class QComboBox;

class SolidListStyle : public DropDownStyle {
    Q_OBJECT
public:
    using DropDownStyle::DropDownStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};

// Colours list and its drop-down in face with white text; the list's style must be a
// SolidListStyle for the face to show.
void setSolidFace(QComboBox *list, const QColor &face);
