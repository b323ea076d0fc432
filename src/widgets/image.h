#pragma once

#include "mouse.h"

#include <QImage>
#include <QWidget>

#include <functional>

// A picture on a window, drawn unscaled from its top-left corner. The picture is a bitmap in
// memory: drawing on Picture() and calling update() changes what the window shows.
class TImage : public QWidget
{
    Q_OBJECT
public:
    explicit TImage(QWidget *parent, const QImage &picture = {});

    QImage &Picture() { return m_picture; }
    const QImage &Picture() const { return m_picture; }
    void SetPicture(const QImage &picture); // sizes the control to the picture
    void SetHint(const QString &hint) { setToolTip(hint); }

    int Left() const { return pos().x(); }
    int Top() const { return pos().y(); }
    void SetLeft(int left) { move(left, pos().y()); }
    void SetTop(int top) { move(pos().x(), top); }

    std::function<void()> OnClick;
    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    bool m_leftDown = false;
};
