/*
 * Feeds Qt mouse presses and slider values into plain callbacks that may be left unset. A panel
 * press is translated by MouseButtonOf and ShiftStateOf before OnMouseDown gets it. Slider changes
 * of any origin reach OnChange through one valueChanged connection, so no setter calls it itself.
 */
#include "panel.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TPanel::TPanel(QWidget *parent, const QColor &color)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    // Without this a child widget shows its parent's background and the Window colour set below
    // goes unpainted.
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

void TTrackBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        const QPoint at = event->position().toPoint();
        if (!handle.contains(at)) {
            const QRect groove =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            // The thumb's centre goes to the pointer: the value at the thumb's left edge half a
            // thumb before it, over the span the left edge travels.
            const int span = groove.width() - handle.width();
            const int x = at.x() - handle.width() / 2 - groove.left();
            // With range 0..10, a groove of 110 from 0 and a thumb of 10, a press at 75 gives x 70
            // of span 100, so 7. The base class runs afterwards and sees the moved thumb.
            setSliderPosition(
                QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, option.upsideDown));
        }
    }
    QSlider::mousePressEvent(event);
}

void TTrackBar::SetMin(int min)
{
    // setMinimum alone would drag the maximum up too. To go from 0..10 to 20..30, call SetMax
    // first.
    if (min <= maximum())
        setMinimum(min);
}

void TTrackBar::SetMax(int max)
{
    if (max >= minimum())
        setMaximum(max);
}
