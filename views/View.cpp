/*
 * Builds the frame that a view's constructor starts from, and supplies the two steps that complete
 * it. Controls are nested from the form through LMDPanelFill6 and Shader17 to the header, so each
 * position counts from its parent's corner. addCloseButton and runFormCreate are left to the
 * derived view, which calls them once its own controls exist.
 */
#include "View.h"

#include "common/MemoryReserve.h"
#include "resources/PictureSizes.h"
#include "widgets/Controls.h"
#include "widgets/Fonts.h"
#include "widgets/Handlers.h"
#include "widgets/RenderedIcon.h"
#include "widgets/Shader.h"

#include <QVBoxLayout>

#include <new>

namespace {
const QColor Silver(192, 192, 192);
// Blue sits in the high byte: 106 * 65536 + 53 * 256 + 0 = 6960384.
constexpr TColor DarkBlue = 6960384; // red 0, green 53, blue 106
} // namespace

TView::TView(const Frame &frame, QWidget *parent)
    : TForm(parent) {
    setObjectName(QLatin1String(frame.formName));
    setWindowTitle(QLatin1String(frame.formName));
    setFont(uiFont(11));
    resize(844, 692);

    LMDPanelFill6 = place<PanelFill>(this, "LMDPanelFill6", rect());
    LMDPanelFill6->setBevel(3, QColor(90, 115, 148), QColor(198, 206, 222));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(LMDPanelFill6);

    Shader17 = place<TShader>(LMDPanelFill6, "Shader17", QRect(frame.shaderLeft, 10, 814, 634));
    // Both ends of the gradient get the same colour, which makes the panel a flat fill.
    Shader17->setFromColor(DarkBlue);
    Shader17->setToColor(DarkBlue);
    Shader17->setDirection(false);

    lblHeader = place<SmoothLabel>(Shader17, "lblHeader", QRect(16, frame.headerTop, 785, 34),
                                   frame.header);
    lblHeader->setFont(uiFont(24, true, QStringLiteral("Arial")));
    lblHeader->setColors(QColor(197, 222, 255), QColor(224, 234, 246));
    lblHeader->setShadowColors(Qt::white, Silver, QPoint(0, 0));
    Shape6 = place<Shape>(Shader17, "Shape6", QRect(8, frame.separatorTop, 798, 2));
    Shape6->setPenColor(Silver);
}

void TView::addCloseButton() {
    bClose = place<SmoothButton>(LMDPanelFill6, "bClose", QRect(25, 652, 170, 32));
    bClose->setColors(QColor(48, 101, 90), QColor(64, 128, 128));
    bClose->setPicture(renderedIcon(QStringLiteral(":/images/close.svg")), closePictureSize);
    bClose->setCaption(QStringLiteral("Load"));
    bClose->setAccessibleName(QStringLiteral("Close"));
    connectHandler(bClose, &SmoothButton::clicked, this, [this] { bCloseClick(); });
}

Failure TView::outOfMemory() const {
    return Failure("Not enough memory to open " + lblHeader->text().toStdString() +
                   ". It shows what was read before the memory ran out");
}

void TView::runFormCreate(const std::function<void()> &formCreate) {
    runHandler([&] {
        try {
            formCreate();
        } catch (const std::bad_alloc &) {
            // A shortage noted besides the exception is taken here too, as the failure thrown next
            // covers both.
            takeMemoryShortage();
            throw outOfMemory();
        }
        // formCreate can return normally although memory ran short on the way; that ends in the
        // same failure. Other exceptions pass through to runHandler unchanged.
        if (takeMemoryShortage())
            throw outOfMemory();
    });
}
