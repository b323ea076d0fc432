#include "form.h"

#include "accessible.h"

#include "platform/x11.h"

#include <QMoveEvent>
#include <QTimer>
#include <QWindow>

TForm::TForm(FormStyle style, QWidget *parent)
    : QWidget(parent)
{
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    m_stayOnTop = style == fsStayOnTop;
    if (m_stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    // The window reads as a window to assistive technology, not as a filler.
    accessible::install();
    setAttribute(Qt::WA_QuitOnClose, false);
    KeepServerPositions();
    if (OnCreate)
        OnCreate(this);
}

void TForm::SetVisible(bool visible)
{
    const bool showing = visible && !isVisible();
    if (showing)
        SkipTaskbar(this, !m_taskbarEntry);
    setVisible(visible);
    if (showing) {
        // Said again to the window manager now that the window is mapped: one still withdrawing
        // it from its last hiding (a busy machine, a quick restore) erases the states set above
        // when it gets to that, after this mapping, and the window would stay in the taskbar.
        SkipTaskbar(this, !m_taskbarEntry);
        m_placedAt = pos();
        QTimer::singleShot(2000, this, [this] { m_placedAt.reset(); });
    }
}

void TForm::SetBelowDialogs(bool below)
{
    if (!m_stayOnTop)
        return;
    // On the native window alone: the widget's own flags would hide the window to change it, and
    // the window manager is told of the new layer as it stands (_NET_WM_STATE_ABOVE on X11).
    winId();
    if (QWindow *handle = windowHandle())
        handle->setFlag(Qt::WindowStaysOnTopHint, !below);
}

void TForm::SetTaskbarEntry(bool entry)
{
    if (entry == m_taskbarEntry)
        return;
    m_taskbarEntry = entry;
    if (isVisible())
        SkipTaskbar(this, !entry);
}

void TForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placedAt)
        return;
    if (!event->spontaneous()) {
        // Moved by the program (or the user's drag): that place holds from now on.
        m_placedAt.reset();
    } else if (event->pos() != *m_placedAt) {
        const QPoint placed = *m_placedAt;
        // Cleared before move, whose own move event then finds no held place and returns, so the
        // correction cannot repeat.
        m_placedAt.reset();
        move(placed);
    }
}

void TForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit shown();
}
