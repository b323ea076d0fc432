/*
 * Passes panel clicks and slider changes on to callbacks, which may be empty.
 */
#include "panel.h"

#include <QMouseEvent>

TPanel::TPanel(QWidget *parent, const QColor &color)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // Without this the panel would not fill itself with the Window colour set below.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    TMouseButton button;
    if (!MouseButtonOf(event, button) || !OnMouseDown)
        return;
    const QPoint p = event->position().toPoint();
    OnMouseDown(button, ShiftStateOf(event), p.x(), p.y());
}

TTrackBar::TTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setRange(0, 10);
    setPageStep(2);
    setSingleStep(1);
    setTickPosition(QSlider::NoTicks);
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QSlider::valueChanged, this, [this] {
        if (OnChange)
            OnChange();
    });
}

void TTrackBar::SetMin(int min)
{
    // setMinimum would push the maximum up: 12 on a range of 0..10 would give 12..12.
    if (min <= maximum())
        setMinimum(min);
}

void TTrackBar::SetMax(int max)
{
    // Likewise setMaximum would pull the minimum down to a smaller `max`.
    if (max >= minimum())
        setMaximum(max);
}
