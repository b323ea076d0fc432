#include "windowset.h"

#include "about/about.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/transport.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/mpris.h"
#include "platform/x11.h"
#include "widgets/listbox.h"
#include "widgets/panel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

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

// The locked strip belongs to the main window's corner: when the main window moves, the strip
// moves with it (by as much, so that one the user placed elsewhere keeps its place beside it).
// The loose windows stay where the user put them.
class StripFollower : public QObject
{
public:
    explicit StripFollower(QWidget *main)
        : QObject(main)
        , m_last(main->pos())
    {
        main->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move) {
            const QPoint now = static_cast<QWidget *>(watched)->pos();
            const QPoint delta = now - m_last;
            m_last = now;
            if (!delta.isNull() && frmCtlRight && frmCtlRight->Visible() && frmVelloren &&
                frmVelloren->ControlsLocked && !frmCtlLeft->Visible())
                frmCtlRight->move(frmCtlRight->pos() + delta);
        }
        return false;
    }

private:
    QPoint m_last;
};

// The windows that stay on top (the preview, the transport windows, About) would cover the
// program's own dialogs: while a modal dialog keeps the main window from the user's input, they
// leave the top and the dialog lies over them; they go back on top when it closes. Every modal
// dialog of the program blocks the main window, whatever its owner.
class ModalWatch : public QObject
{
public:
    explicit ModalWatch(QWidget *main)
        : QObject(main)
        , m_main(main)
    {
        main->installEventFilter(this);
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            // The focus left the program as the window holding it went, not for another program.
            m_closedWithFocus = !now && m_focus && !m_focus->isVisible();
            m_focus = now;
            if (m_closedWithFocus)
                QTimer::singleShot(0, this, &ModalWatch::GiveFocusBack);
        });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
            const bool below = event->type() == QEvent::WindowBlocked;
            // Back on top in the order they stack: the transport windows over the preview, the
            // stop window over the play window.
            for (TForm *form : std::initializer_list<TForm *>{frmAbout, frmMovie, frmCtlLeft,
                                                              frmCtlMiddle, frmCtlRight})
                if (form)
                    form->SetBelowDialogs(below);
            if (!below)
                QTimer::singleShot(0, this, &ModalWatch::GiveFocusBack);
        }
        return false;
    }

private:
    // A window of the program that had the focus went (a dialog closed, the preview ended): the
    // main window takes the focus. A window manager that hands the focus on only to windows in
    // the taskbar (openbox) would leave it nowhere, and the keys would do nothing until a click.
    // Runs as a modal dialog closes and again as the focus is seen to go: Qt may hold on to the
    // hidden dialog's focus a while, or let go of it before telling of it. A dialog that closed
    // by itself while the user was in another program leaves the focus there.
    void GiveFocusBack()
    {
        if (QGuiApplication::modalWindow() || !m_main->isVisible() || m_main->isMinimized())
            return;
        const QWindow *focus = QGuiApplication::focusWindow();
        const bool lost =
            focus ? !focus->isVisible() : m_closedWithFocus || (m_focus && !m_focus->isVisible());
        if (lost)
            m_main->activateWindow();
    }

    QWidget *m_main;
    QPointer<QWindow> m_focus;
    bool m_closedWithFocus = false;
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

namespace {

QList<TForm *> transportWindows()
{
    return {frmCtlLeft, frmCtlMiddle, frmCtlRight};
}

// Hidden transport windows, or a layout switch, take their places at the main window's corner:
// locked, the strip alone; unlocked, the pause, play and stop windows in a row, the stop window
// over the end of the play window. Shown windows otherwise stay where the user put them.
void ShowTransportWindows(bool Locked, bool Relayout, QPoint Corner)
{
    if (frmCtlRight->Visible() && !Relayout)
        return;
    if (Locked) {
        frmCtlRight->ShapeLocked();
        frmCtlRight->SetLeft(Corner.x());
        frmCtlRight->SetTop(Corner.y());
        frmCtlLeft->SetVisible(false);
        frmCtlMiddle->SetVisible(false);
        frmCtlRight->SetVisible(true);
    } else {
        frmCtlRight->ShapeUnlocked();
        frmCtlLeft->SetTop(Corner.y());
        frmCtlMiddle->SetTop(frmCtlLeft->Top());
        frmCtlRight->SetTop(frmCtlLeft->Top());
        frmCtlLeft->SetLeft(Corner.x());
        frmCtlMiddle->SetLeft(frmCtlLeft->Left() + frmCtlLeft->Width());
        frmCtlRight->SetLeft(frmCtlMiddle->Left() + frmCtlMiddle->Width() -
                             transport::kStopOverlap);
        frmCtlLeft->SetVisible(true);
        frmCtlMiddle->SetVisible(true);
        frmCtlRight->SetVisible(true);
    }
}

void HideTransportWindows()
{
    for (TForm *control : transportWindows())
        control->SetVisible(false);
}

void RaiseTransportWindows()
{
    // Left to right: the stop window lies over the middle one where they overlap.
    for (TForm *control : transportWindows())
        if (control->Visible())
            control->raise();
}

// The transport windows stay above the preview window: transient for it, so that the window
// manager raises them with it (a click on the preview raises it). Runs whenever the preview
// window has been shown.
void KeepTransportAbovePreview()
{
    if (!frmMovie || !frmMovie->Visible() || !frmCtlRight)
        return;
    for (TForm *control : transportWindows())
        SetTransientFor(control, frmMovie);
    // The preview was mapped on top of them.
    RaiseTransportWindows();
}

// The entry a preview opened, as the desktop's media controls show it: the title and artist the
// playlist holds for it, else the file's name.
MprisPlayer::Track PreviewedTrack(int Length)
{
    MprisPlayer::Track track;
    const TListBox *list = frmVelloren->lstFiles;
    const int index = list->ItemIndex();
    if (index >= 0 && index < list->Count()) {
        const edit::EntryMeta meta = list->Entries().meta(index);
        if (meta.has(edit::EntryMetaView::Title))
            track.title = QString::fromUtf8(meta.title);
        if (meta.has(edit::EntryMetaView::Artist))
            track.artist = QString::fromUtf8(meta.artist);
        if (track.title.isEmpty())
            track.title =
                QFileInfo(QFile::decodeName(list->Item(index).trimmed())).completeBaseName();
    }
    track.lengthMs = Length > 0 ? Length : -1;
    return track;
}

// While a preview runs, the desktop's media keys and panel drive it.
void ConnectMediaControls(TfrmVelloren *main)
{
    auto *mpris = new MprisPlayer(main);
    mpris->Position = [main]() -> qint64 {
        return main->Player && main->Player->DeviceID() != 0 ? main->Player->Position() : 0;
    };
    QObject::connect(main, &TfrmVelloren::PreviewOpened, mpris,
                     [mpris](QSize, int Length) { mpris->Start(PreviewedTrack(Length)); });
    QObject::connect(main, &TfrmVelloren::LampStateChanged, mpris, [mpris](lamps::State State) {
        if (mpris->Registered())
            mpris->SetStatus(State == lamps::State::Playing  ? MprisPlayer::Playing
                             : State == lamps::State::Paused ? MprisPlayer::Paused
                                                             : MprisPlayer::Stopped);
    });
    QObject::connect(main, &TfrmVelloren::PreviewClosed, mpris, &MprisPlayer::Finish);
    QObject::connect(mpris, &MprisPlayer::PlayRequested, main, &TfrmVelloren::PlaySelected);
    QObject::connect(mpris, &MprisPlayer::PauseRequested, main, &TfrmVelloren::PausePreview);
    QObject::connect(mpris, &MprisPlayer::StopRequested, main, &TfrmVelloren::StopPreview);
    QObject::connect(mpris, &MprisPlayer::SeekRequested, main, [main, mpris](qint64 Position) {
        main->SeekPreview(int(Position));
        mpris->Seeked(Position);
    });
}

// What the user asks in one window reaches the one that does it; what one window shows of the
// program's state, the others learn from it.
void ConnectWindows()
{
    TfrmVelloren *main = frmVelloren;
    main->PreviewScreen = frmMovie->MovieScreen;

    QObject::connect(frmCtlLeft, &TfrmCtlLeft::PauseRequested, main, &TfrmVelloren::PausePreview);
    QObject::connect(frmCtlMiddle, &TfrmCtlMiddle::PlayRequested, main,
                     &TfrmVelloren::PlaySelected);
    QObject::connect(frmCtlRight, &TfrmCtlRight::PauseRequested, main, &TfrmVelloren::PausePreview);
    QObject::connect(frmCtlRight, &TfrmCtlRight::PlayRequested, main, &TfrmVelloren::PlaySelected);
    QObject::connect(frmCtlRight, &TfrmCtlRight::StopRequested, main, &TfrmVelloren::StopPreview);
    QObject::connect(frmMovie, &TfrmMovie::PauseRequested, main, &TfrmVelloren::PausePreview);
    QObject::connect(frmMovie, &TfrmMovie::SeekRequested, main, &TfrmVelloren::SeekPreview);

    QObject::connect(main, &TfrmVelloren::LampStateChanged, frmCtlLeft, &TfrmCtlLeft::SetLampState);
    QObject::connect(main, &TfrmVelloren::LampStateChanged, frmCtlMiddle,
                     &TfrmCtlMiddle::SetLampState);
    QObject::connect(main, &TfrmVelloren::LampStateChanged, frmCtlRight,
                     &TfrmCtlRight::SetLampState);
    QObject::connect(main, &TfrmVelloren::ControlsShowing, frmCtlRight, &ShowTransportWindows);
    QObject::connect(main, &TfrmVelloren::ControlsHiding, frmCtlRight, &HideTransportWindows);

    QObject::connect(main, &TfrmVelloren::PreviewOpened, frmMovie, [](QSize Video, int Length) {
        frmMovie->ShowMedia(Video, Length);
        // The transport buttons stay reachable above the preview where the two overlap.
        RaiseTransportWindows();
    });
    QObject::connect(main, &TfrmVelloren::PreviewProgress, frmMovie, &TfrmMovie::FollowPlayback);
    QObject::connect(main, &TfrmVelloren::PreviewClosed, frmMovie,
                     [] { frmMovie->SetVisible(false); });
    // Queued: it runs once the preview's map request has gone out, so that the window manager
    // has taken the preview on when it learns that the transport windows belong above it.
    QObject::connect(frmMovie, &TForm::shown, frmMovie, &KeepTransportAbovePreview,
                     Qt::QueuedConnection);

    QObject::connect(main, &TfrmVelloren::AboutRequested, frmAbout, &TfrmAbout::ShowOver);
    ConnectMediaControls(main);
    new StripFollower(main);
    new ModalWatch(main);
}

} // namespace

bool CreateWindowSet()
{
    frmVelloren = new TfrmVelloren();
    if (frmVelloren->Closed())
        return false;
    frmVelloren->SetVisible(true);
    awaitFirstPaint(frmVelloren);
    // Closed meanwhile (the window manager's close as soon as the window showed): the program is
    // over, and nothing more is built.
    if (frmVelloren->Closed())
        return true;
    // The tray icon, a window of its own, is made after the main window has been drawn.
    frmVelloren->AddTrayIcon();
    frmAbout = new TfrmAbout();
    frmMovie = new TfrmMovie();
    frmCtlLeft = new TfrmCtlLeft();
    frmCtlMiddle = new TfrmCtlMiddle();
    frmCtlRight = new TfrmCtlRight();
    ConnectWindows();
    return true;
}

void RunWindowSet()
{
    // The close's quit came before the event loop it was to end.
    if (frmVelloren && !frmVelloren->Closed())
        QCoreApplication::exec();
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
