/*
 * A frameless tool window that reports its creation through a callback and each show through a
 * signal.
 */
#include "form.h"

#include "x11.h"

TForm::TForm(FormStyle style, QWidget *parent)
    : QWidget(parent)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (style == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setAttribute(Qt::WA_QuitOnClose, false);
    // Runs inside the base constructor, before a derived form's own members exist.
    if (OnCreate)
        OnCreate(this);
}

void TForm::SetVisible(bool visible)
{
    if (visible && !isVisible())
        SkipTaskbar(this);
    setVisible(visible);
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}
