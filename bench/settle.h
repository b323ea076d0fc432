#pragma once

// Ends a measured command as the user sees it end: the list painted once with its result.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintCount() override { m_widget->removeEventFilter(this); }
    int paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    QWidget *m_widget;
    int m_paints = 0;
};

// Runs the pending events, among them the update that a command asked for, which paints the
// list; paints it when nothing asked, so that every figure holds exactly one paint.
inline void paintOnce(QWidget *viewport)
{
    const PaintCount count(viewport);
    QCoreApplication::processEvents();
    if (count.paints() == 0)
        viewport->repaint();
}

} // namespace
