// Loaded into the program by bench_return (LD_PRELOAD): from the Return that answers a file
// dialog to the first paint of a list with entries in it, on the wall clock. It prints
//
//   return <ms>          the Return reached the dialog
//   mark <ms> <what>     with OPENPROBE_TRACE set: what ran in between (paints, windows hidden,
//                        events that took long)
//   painted <ms>         the list's first paint with entries has been drawn and flushed
//   whole <ms>           with OPENPROBE_ROWS=N: the list holds N rows, and its last row has
//                        been scrolled to, painted and flushed
//   stall <ms>           with OPENPROBE_ROWS: the longest time between the Return and `whole`
//                        during which no pointer motion reached the program's windows (the
//                        bench moves the pointer all along; a window that handles no input
//                        gets the moves queued meanwhile as one)
//
// all on CLOCK_MONOTONIC, then waits for the next Return. The program knows nothing of it.
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class OpenProbe : public QObject
{
public:
    explicit OpenProbe(QObject *parent)
        : QObject(parent)
        , m_trace(qEnvironmentVariableIsSet("OPENPROBE_TRACE"))
        , m_all(qgetenv("OPENPROBE_TRACE") == "all")
        , m_rows(qEnvironmentVariableIntValue("OPENPROBE_ROWS"))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_waiting && !m_whole) {
            if (event->type() == QEvent::KeyPress &&
                (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter) &&
                qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_waiting = true;
                m_changed = false;
                m_whole = m_rows > 0;
                m_scrolled = nullptr;
                m_scrollPending = false;
                m_lastInput = m_return = nowMs();
                m_stall = 0;
                watchPlaylists();
                std::printf("return %.3f\n", m_return);
                std::fflush(stdout);
            }
            return false;
        }
        if (m_whole && event->type() == QEvent::MouseMove && watched->isWindowType()) {
            const double now = nowMs();
            m_stall = std::max(m_stall, now - m_lastInput);
            m_lastInput = now;
        }
        if (m_all || (m_trace && (event->type() == QEvent::Paint || event->type() == QEvent::Hide ||
                                  event->type() == QEvent::Expose)))
            std::printf("mark %.3f %d %s %s\n", nowMs(), int(event->type()),
                        watched->metaObject()->className(), qPrintable(watched->objectName()));
        // A window's paints end with the flush of what they drew to the screen: the figure is
        // taken once the request that led to them is over.
        if (!m_delivering &&
            (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Expose)) {
            m_delivering = true;
            watched->event(event);
            m_delivering = false;
            if (m_listPainted)
                painted();
            if (m_lastPainted)
                wholePainted();
            return true;
        }
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *list =
            qobject_cast<QAbstractItemView *>(static_cast<QWidget *>(watched)->parentWidget());
        if (!list || !list->inherits("TListBox") || list->viewport() != watched)
            return false;
        if (m_waiting && m_changed && list->model()->rowCount() > 0)
            m_listPainted = true;
        if (m_scrolled && list == m_scrolled)
            m_lastPainted = true;
        // Painted outside a request (a repaint called directly): the flush follows at once, and
        // is over before the next turn of the event loop.
        if (!m_delivering && (m_listPainted || m_lastPainted))
            QTimer::singleShot(0, this, [this] {
                if (m_listPainted)
                    painted();
                if (m_lastPainted)
                    wholePainted();
            });
        return false;
    }

private:
    // The playlist painted counts once entries came into it after the Return: a list shown before
    // (the one being replaced) does not.
    void watchPlaylists()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (auto *list : top->findChildren<QAbstractItemView *>()) {
                if (!list->inherits("TListBox") || !list->model() || m_watched.contains(list))
                    continue;
                m_watched << list;
                const auto changed = [this, list] {
                    m_changed = true;
                    // The whole list is in: its last row is brought into view, as a user
                    // going to the end does, and its paint ends the measurement.
                    if (m_whole && !m_scrollPending && list->model()->rowCount() == m_rows) {
                        m_scrollPending = true;
                        QTimer::singleShot(0, list, [this, list] {
                            list->scrollToBottom();
                            m_scrolled = list;
                        });
                    }
                };
                connect(list->model(), &QAbstractItemModel::rowsInserted, this, changed);
                connect(list->model(), &QAbstractItemModel::modelReset, this, changed);
            }
    }

    void painted()
    {
        std::printf("painted %.3f\n", nowMs());
        std::fflush(stdout);
        m_waiting = false;
        m_listPainted = false;
    }

    void wholePainted()
    {
        const double now = nowMs();
        m_stall = std::max(m_stall, now - m_lastInput);
        std::printf("whole %.3f\nstall %.3f\n", now, m_stall);
        std::fflush(stdout);
        m_lastPainted = false;
        m_scrolled = nullptr;
        m_whole = false;
    }

    QList<QObject *> m_watched;
    bool m_delivering = false;
    bool m_listPainted = false;
    bool m_changed = false;
    bool m_trace;
    bool m_all;
    bool m_waiting = false;
    const int m_rows;
    bool m_whole = false;                    // waiting for the whole list
    QAbstractItemView *m_scrolled = nullptr; // the list scrolled to its last row
    bool m_scrollPending = false;
    bool m_lastPainted = false;
    double m_return = 0;
    double m_lastInput = 0;
    double m_stall = 0;
};

void watchOpens()
{
    qApp->installEventFilter(new OpenProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchOpens)
