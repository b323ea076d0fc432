#pragma once

#include "widgets/mouse.h"

#include <QFrame>
#include <QSlider>

#include <functional>

// A plain panel: a coloured area with one raised bevel of 1 pixel.
class TPanel : public QFrame
{
    Q_OBJECT
public:
    TPanel(QWidget *parent, const QColor &color);

    std::function<void(TMouseButton, TShiftState, int x, int y)> OnMouseDown;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A horizontal position bar. Position always lies within Min..Max; OnChange follows every change
// of the position, by the user or by an assignment (also when a new range moves it), and only
// a change. A Max below Min, or a Min above Max, is ignored.
class TTrackBar : public QSlider
{
    Q_OBJECT
public:
    explicit TTrackBar(QWidget *parent);

    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    int PageSize() const { return pageStep(); }
    int Position() const { return value(); }
    void SetMin(int min);
    void SetMax(int max);
    void SetPageSize(int size) { setPageStep(size); }
    void SetPosition(int position) { setValue(position); }

    std::function<void()> OnChange;

protected:
    // A left press beside the thumb moves it under the pointer at once (the thumb can then be
    // dragged on); a press on the thumb drags it.
    void mousePressEvent(QMouseEvent *event) override;
};
