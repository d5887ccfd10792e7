#pragma once

// The base of the main window and the views: a widget whose show handler runs, under the
// failure handler, each time it is about to become visible, and whose controls are placed at
// fixed positions with their objectName set to the control's name.

#include <QRect>
#include <QWidget>

class QLabel;

class TForm : public QWidget {
    Q_OBJECT
public:
    explicit TForm(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

    // Creates a child control of parent named name at the given place.
    template <typename Control, typename... Args>
    static Control *place(QWidget *parent, const char *name, QRect geometry, Args &&...args) {
        auto *control = new Control(std::forward<Args>(args)..., parent);
        control->setObjectName(QLatin1String(name));
        control->setGeometry(geometry);
        return control;
    }
    // Creates a transparent label of parent, sized to its text in the given font and colour.
    static QLabel *placeLabel(QWidget *parent, const char *name, QPoint at, const QString &text,
                              const QFont &font, const QColor &color);

protected:
    // Runs before the form becomes visible; a failure is reported and the form still shows.
    virtual void FormShow() {}
    // The close button's handler: hides the form, keeping the instance and its state.
    void bCloseClick() { hide(); }
};
