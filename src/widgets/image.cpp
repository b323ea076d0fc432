#include "image.h"

#include <QPainter>

TImage::TImage(QWidget *parent, const QImage &picture)
    : QWidget(parent)
{
    SetPicture(picture);
}

void TImage::SetPicture(const QImage &picture)
{
    m_picture = picture;
    if (!m_picture.isNull())
        resize(m_picture.size());
    update();
}

void TImage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    // Rectangle by rectangle of what is to be painted: where other controls lie over the picture
    // that is no rectangle, and a picture drawn through such a shape goes pixel run by pixel run
    // (on threads of their own for a large one) rather than copied line by line.
    for (const QRect &r : event->region()) {
        p.setClipRect(r);
        p.drawImage(r.topLeft(), m_picture, r);
    }
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!MouseButtonOf(event, button))
        return;
    m_leftDown = button == mbLeft;
    if (OnMouseDown) {
        const QPoint p = event->position().toPoint();
        OnMouseDown(button, ShiftStateOf(event), p.x(), p.y());
    }
}

// The second press of a double click is a press like any other, but its release is no second
// click: a double click gives one click.
void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
    m_leftDown = false;
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and release over the picture.
    const bool click = m_leftDown && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_leftDown = false;
    if (click && OnClick)
        OnClick();
}
