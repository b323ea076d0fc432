#include "systemmove.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

int g_moves = 0;

// Moves the window with the mouse while the button that started the move stays down.
class ManualMove : public QObject
{
public:
    // The offset comes from the press itself, not from where the mouse is by the time a busy
    // program handles the press: the window would jump by the distance moved meanwhile.
    ManualMove(QWidget *window, QWidget *handle, QPoint pressAt)
        : QObject(handle)
        , m_window(window)
        , m_offset(handle == window ? pressAt : handle->mapTo(window, pressAt))
    {
        handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove && m_window) {
            const auto *me = static_cast<QMouseEvent *>(event);
            m_window->move(me->globalPosition().toPoint() - m_offset);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            deleteLater();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_offset;
};

} // namespace

void StartSystemMove(QWidget *window, QWidget *handle, QPoint pressAt)
{
    ++g_moves;
    // On X11 the program moves the window itself: a move handed to the window manager by this
    // Qt version lands the window off by its own position. Wayland lets no client place its
    // windows, so there the compositor does the move.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QWindow *w = window->windowHandle(); w && w->startSystemMove())
            return;
    }
    new ManualMove(window, handle, pressAt);
}

int SystemMoveCount()
{
    return g_moves;
}
