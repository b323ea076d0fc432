// Loaded into a Qt program started by a bench (LD_PRELOAD): at the first paint of its window it
// prints the processor time used since the process began and the wall clock, and ends the
// process there. The program itself is unchanged and knows nothing of it.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/resource.h>

namespace {

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType())
            return false;
        // A window that the window manager manages: an icon in the notification area is a window
        // of its own, which the tray embeds and which may be painted before the program's window.
        if (static_cast<QWidget *>(watched)->window()->windowFlags() &
            Qt::X11BypassWindowManagerHint)
            return false;
        // The paint runs to its end (all of the window drawn) before the figures are taken.
        m_seen = true;
        QTimer::singleShot(0, [] {
            rusage u{};
            getrusage(RUSAGE_SELF, &u);
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            std::printf("%f %f\n",
                        double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                            double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3,
                        double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
            std::fflush(stdout);
            std::_Exit(0);
        });
        return false;
    }

private:
    bool m_seen = false;
};

void watchFirstPaint()
{
    QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchFirstPaint)
