#include "windowset.h"

#include "about/about.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "main/velloren.h"
#include "movie/movie.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

// Longest wait for the main window's first paint before the other windows are built all the
// same (a window manager that never shows it, say).
constexpr int kFirstPaintWaitMs = 1000;

// Ends `loop` when `window` paints.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *window, QEventLoop *loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
    }
    ~PaintWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint)
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QEventLoop *m_loop;
};

// Runs the events other than the user's input until `window` has painted once: the user sees the
// program's window as soon as it can be drawn, before the windows hidden at start are built.
void awaitFirstPaint(QWidget *window)
{
    QEventLoop loop;
    PaintWatch watch(window, &loop);
    QTimer::singleShot(kFirstPaintWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TfrmVelloren *frmVelloren = nullptr;
TfrmAbout *frmAbout = nullptr;
TfrmMovie *frmMovie = nullptr;
TfrmCtlLeft *frmCtlLeft = nullptr;
TfrmCtlMiddle *frmCtlMiddle = nullptr;
TfrmCtlRight *frmCtlRight = nullptr;

bool CreateWindowSet()
{
    // The main window sets its own pointer before its constructor body runs on, so that the
    // construction can already reach it.
    new TfrmVelloren();
    if (frmVelloren->Closed())
        return false;
    frmVelloren->SetVisible(true);
    awaitFirstPaint(frmVelloren);
    frmAbout = new TfrmAbout();
    frmMovie = new TfrmMovie();
    frmCtlLeft = new TfrmCtlLeft();
    frmCtlMiddle = new TfrmCtlMiddle();
    frmCtlRight = new TfrmCtlRight();
    // Queued: it runs once the preview's map request has gone out, so that the window manager
    // has taken the preview on when it learns that the transport windows belong above it.
    QObject::connect(frmMovie, &TForm::shown, frmVelloren, &TfrmVelloren::KeepControlsAbovePreview,
                     Qt::QueuedConnection);
    return true;
}

bool WindowSetComplete()
{
    return frmCtlRight != nullptr;
}

void DestroyWindowSet()
{
    delete frmVelloren;
    frmVelloren = nullptr;
    delete frmAbout;
    frmAbout = nullptr;
    delete frmMovie;
    frmMovie = nullptr;
    delete frmCtlLeft;
    frmCtlLeft = nullptr;
    delete frmCtlMiddle;
    frmCtlMiddle = nullptr;
    delete frmCtlRight;
    frmCtlRight = nullptr;
}
