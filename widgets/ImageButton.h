#pragma once

// TOrvexImageButton: a picture that acts as a button. It draws Picture; when the pointer enters
// it copies ImageMouseEnter into Picture, when it leaves ImageMouseExit. A Selected button
// ignores the pointer; clicking it shows ImageSelected and tells every control of its parent
// (itself included) that it was pressed, which clears the selection of the other image buttons.
//
// Picture changes run HandlePictureChange, which applies AutoSize, the graphic's transparency and
// the opaque rule, then repaints. Pictures are values (TPicture): setting one copies it.
//
// Beyond the mouse, the button takes the focus from Tab, marks it with a frame, presses on Space
// and Return, and is exposed to assistive technology as a push button named by its accessible
// name, with a press action.

#include <QEvent>
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPainter;
class QSvgRenderer;
class SvgSource;

// A graphic held by value: a raster image, or an SVG source drawn as vectors so that it stays
// crisp at any device pixel ratio. An empty picture has no graphic. An SVG file is parsed when
// the picture is first measured or drawn, so pictures that are never shown cost nothing; one the
// resources hold a build-time rendering of (Rendering.h) is not parsed at all while it is drawn
// at its own size on whole device pixels, where the rendering is copied instead.
class TPicture {
public:
    TPicture() = default;
    explicit TPicture(const QImage &image);

    // Reads an SVG (by its suffix) or a raster file; an unreadable file gives an empty picture.
    static TPicture fromFile(const QString &path);

    bool hasGraphic() const;
    // Whether an SVG picture has its build-time rendering (Rendering.h).
    bool hasRendering() const { return !m_rendering.isNull(); }
    // The size in device-independent pixels; empty without a graphic.
    QSize size() const;
    int width() const { return size().width(); }
    int height() const { return size().height(); }

    // Whether transparent parts let the background show through; when not, they are drawn over
    // the background colour given to draw().
    bool transparent() const { return m_transparent; }
    void setTransparent(bool value) { m_transparent = value; }

    // The graphic's colour table; empty without a graphic or for graphics without one.
    QList<QRgb> palette() const;

    void draw(QPainter &painter, const QRect &target, const QColor &background) const;

private:
    // The renderer, or nullptr when the file is no valid SVG. Shared between copies: it is
    // parsed once from the file, on first use, and never changed afterwards.
    QSvgRenderer *svg() const;
    // Whether drawing to target copies the build-time rendering pixel for pixel.
    bool copiesRendering(const QPainter &painter, const QRect &target) const;

    QImage m_image;
    std::shared_ptr<SvgSource> m_svg;
    QImage m_rendering; // of m_svg, at its own size for device pixel ratio 1
    bool m_transparent = true;
};

// The button-pressed notification a selected image button sends to the controls of its parent.
class ButtonPressedEvent : public QEvent {
public:
    static constexpr int Message = 0xB018; // 45080
    static constexpr int SiblingTag = 90;
    static QEvent::Type eventType();

    ButtonPressedEvent(int tag, QObject *sender)
        : QEvent(eventType())
        , m_tag(tag)
        , m_sender(sender) {}
    int tag() const { return m_tag; }
    QObject *sender() const { return m_sender; }

private:
    int m_tag;
    QObject *m_sender;
};

// Stages of a picture load, as OnProgress reports them.
enum class ProgressStage { Starting, Running, Ending };

class TOrvexImageButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool IncrementalDisplay READ IncrementalDisplay WRITE setIncrementalDisplay)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool Selected READ Selected WRITE setSelected)
public:
    // sender, stage, percent done, redraw now, rectangle, message
    using ProgressHandler = std::function<void(TOrvexImageButton *, ProgressStage, int, bool,
                                               const QRect &, const QString &)>;

    explicit TOrvexImageButton(QWidget *parent = nullptr);

    const TPicture &ImageMouseEnter() const { return m_imageMouseEnter; }
    const TPicture &ImageMouseExit() const { return m_imageMouseExit; }
    const TPicture &ImageSelected() const { return m_imageSelected; }
    const TPicture &Picture() const { return m_picture; }
    void setImageMouseEnter(const TPicture &picture) { m_imageMouseEnter = picture; }
    void setImageMouseExit(const TPicture &picture) { m_imageMouseExit = picture; }
    void setImageSelected(const TPicture &picture) { m_imageSelected = picture; }
    void setPicture(const TPicture &picture);

    // Loads Picture from a file. Loading is synchronous: OnProgress reports Starting (0 %)
    // before the file is read and Ending (100 %, redraw now, the picture's rectangle) once the
    // new graphic is in place; then the change is handled as for setPicture.
    void LoadPicture(const QString &path);
    void setOnProgress(ProgressHandler handler) { m_onProgress = std::move(handler); }

    bool AutoSize() const { return m_autoSize; }
    bool Stretch() const { return m_stretch; }
    bool Center() const { return m_center; }
    bool IncrementalDisplay() const { return m_incrementalDisplay; }
    bool Transparent() const { return m_transparent; }
    bool Selected() const { return m_selected; }
    void setAutoSize(bool value);
    void setStretch(bool value);
    void setCenter(bool value);
    void setIncrementalDisplay(bool value) { m_incrementalDisplay = value; }
    void setTransparent(bool value);
    void setSelected(bool value);

    bool Drawing() const { return m_drawing; }
    bool MouseInside() const { return m_mouseInside; }

    // Where Picture is drawn: the whole control when stretched, else centred or at the top left
    // in the picture's own size.
    QRect DestinationRect() const;
    // The palette of Picture's graphic; empty when there is none.
    QList<QRgb> GetPalette() const { return m_picture.palette(); }

    QSize sizeHint() const override { return {64, 58}; }

    // Presses the button as a mouse click on it does, so only while it is enabled; Space and
    // Return do the same while it has the focus. A failure in the click handling is reported.
    void click();

signals:
    void clicked();       // OnClick
    void doubleClicked(); // OnDblClick

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drawFocusMark(QPainter &painter) const;
    void Click();
    void NotifySiblings();
    void HandleSiblingPressed(const ButtonPressedEvent &message);
    void HandlePictureChange();
    void HandleLoadProgress(ProgressStage stage, int percentDone, bool redrawNow, const QRect &rect,
                            const QString &message);

    TPicture m_imageMouseEnter;
    TPicture m_imageMouseExit;
    TPicture m_imageSelected;
    TPicture m_picture;
    ProgressHandler m_onProgress;
    bool m_autoSize = false;
    bool m_stretch = false;
    bool m_center = false;
    bool m_incrementalDisplay = false;
    bool m_transparent = true;
    bool m_drawing = false;
    bool m_mouseInside = false;
    bool m_selected = false;
    bool m_pressed = false;
};
