#pragma once

// TOrvexImageButton: a picture that acts as a button (placeholder until the full control lands).

#include <QPixmap>
#include <QWidget>

class TOrvexImageButton : public QWidget {
    Q_OBJECT
public:
    explicit TOrvexImageButton(QWidget *parent = nullptr);

    void setPicture(const QPixmap &picture);
    void setImageMouseEnter(const QPixmap &picture) { m_enter = picture; }
    void setImageMouseExit(const QPixmap &picture) { m_exit = picture; }
    void setImageSelected(const QPixmap &picture) { m_selected = picture; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap m_picture, m_enter, m_exit, m_selected;
};
