#pragma once

// TView: the frame every view is drawn in. The white bevelled background LMDPanelFill6 fills the
// form; on it lie the dark blue gradient panel Shader17, which holds the header lblHeader with its
// separator Shape6 and the view's own controls, and below it the close button bClose, which hides
// the view.

#include "common/Failure.h"
#include "widgets/Form.h"

#include <QString>

#include <functional>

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

    // The failure of running short of memory while the view was made: what it read stays.
    Failure outOfMemory() const;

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

    // Runs the view's creation handler under the failure handler. Running short of memory ends it
    // with one failure that names the view; what it read before stays.
    void runFormCreate(const std::function<void()> &formCreate);
};
