#pragma once

// TView: the frame every view is drawn in. The white bevelled background LMDPanelFill6 fills the
// form; on it lie the dark blue gradient panel Shader17, which holds the header lblHeader with its
// separator Shape6 and the view's own controls, and below it the close button bClose, which hides
// the view.

#include "widgets/Form.h"

#include <QString>

class PanelFill;
class Shape;
class SmoothButton;
class SmoothLabel;
class TShader;

class TView : public TForm {
    Q_OBJECT
public:
    PanelFill *LMDPanelFill6;
    TShader *Shader17;
    SmoothLabel *lblHeader;
    Shape *Shape6;
    SmoothButton *bClose = nullptr;

protected:
    struct Frame {
        const char *formName;
        int shaderLeft;
        QString header;
        int headerTop;
        int separatorTop;
    };
    TView(const Frame &frame, QWidget *parent);

    // Adds bClose. A view calls it after making its own controls, so that the close button
    // follows them in the tab order.
    void addCloseButton();
};
