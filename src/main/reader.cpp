#include "velloren.h"

#include "core/entrylist.h"
#include "core/entrytotals.h"
#include "core/playlistimport.h"
#include "core/playlistopen.h"
#include "platform/playlistfile.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"
#include "widgets/filedialog.h"
#include "widgets/listbox.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

void TfrmVelloren::btnOpenClick()
{
    if (OpenBusy())
        return; // one open at a time
    if (!AskToSaveList())
        return;
    // The playlist is replaced only once a file has been chosen: cancelling keeps it as it was.
    OpenDialog->SetInitialDir(DialogFolder());
    if (!OpenDialog->Execute())
        return;
    OpenPlaylistFile(OpenDialog->NativeFileName());
}

bool TfrmVelloren::AskToSaveList()
{
    if (!Document.asksBeforeReplacing(lstFiles->Count()))
        return true;
    switch (MessageBox(tr("Do you wish to save current list"), QString(), MB_YESNOCANCEL)) {
    case IDYES:
        // Only a list that is on disk now may be replaced.
        return SavePlaylist();
    case IDNO:
        return true;
    default:
        return false;
    }
}

void TfrmVelloren::OpenPlaylist(const QString &FileName)
{
    OpenPlaylistFile(playlistopen::nativeName(FileName));
}

void TfrmVelloren::LoadPlaylist(const QString &FileName)
{
    OpenPlaylistFile(playlistopen::nativeName(FileName));
}

namespace {

// An open that takes longer than this shows its progress, with Cancel.
constexpr int kProgressAfterMs = 1000;
constexpr int kProgressTickMs = 100;
constexpr int kProgressSteps = 1000;

// While a playlist is read, the playlist's own input (clicks, keys, drops, its menu) is held
// back: the list shown is the one the open replaces. Everything else goes on as usual.
class PlaylistInputHold : public QObject
{
public:
    explicit PlaylistInputHold(QWidget *list, QWidget *viewport)
        : m_list(list)
        , m_viewport(viewport)
    {
        m_list->installEventFilter(this);
        m_viewport->installEventFilter(this);
    }
    ~PlaylistInputHold() override
    {
        m_list->removeEventFilter(this);
        m_viewport->removeEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    QWidget *m_list;
    QWidget *m_viewport;
};

// Escape in the progress window is its Cancel, before the program's own Escape (which stops a
// preview from any window) takes it.
class EscapeCancels : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    }
};

QString megabytes(qint64 bytes)
{
    return QLocale().toString(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

} // namespace

void TfrmVelloren::OpenPlaylistFile(const QByteArray &FileName)
{
    if (m_openBusy)
        return;
    // The file is read into a list of its own on a worker thread while the window goes on
    // handling input; the playlist, its flags and its file stay as they are until the whole
    // file is in, and stay so when it cannot be read or the user cancels.
    edit::EntryList entries;
    entrytotals::Totals totals;
    playlistfile::LoadReport report;
    bool read = false;
    std::atomic<bool> cancel = false;
    std::atomic<qint64> done = 0;
    std::atomic<qint64> size = 0;
    const auto work = [&] {
        read = playlistfile::load(PlaylistStream, FileName, entries, &report,
                                  [&](qint64 bytes, qint64 total) {
                                      done.store(bytes, std::memory_order_relaxed);
                                      size.store(total, std::memory_order_relaxed);
                                      return !cancel.load(std::memory_order_relaxed);
                                  });
        // What the entries add up to is counted here too, not by the window as they come in.
        if (read)
            totals = entrytotals::of(entries);
    };

    QProgressDialog progress(this);
    progress.setWindowTitle(QGuiApplication::applicationDisplayName());
    progress.setCancelButtonText(tr("Cancel"));
    progress.setRange(0, kProgressSteps);
    progress.setMinimumDuration(kProgressAfterMs);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
    connect(&progress, &QDialog::rejected, &progress, [&] { cancel.store(true); });
    EscapeCancels escape;
    progress.installEventFilter(&escape);
    QElapsedTimer since;
    since.start();
    const auto tick = [&] {
        if (since.elapsed() < kProgressAfterMs || cancel.load())
            return;
        const qint64 total = size.load(std::memory_order_relaxed);
        const qint64 bytes = done.load(std::memory_order_relaxed);
        progress.setLabelText(
            tr("Opening %1\n%2 of %3 MB read")
                .arg(playlistopen::shownName(FileName), megabytes(bytes), megabytes(total)));
        progress.setValue(total > 0 ? int(bytes * kProgressSteps / total) : 0);
        if (!progress.isVisible())
            progress.show();
    };

    m_openBusy = true;
    {
        const PlaylistInputHold hold(lstFiles, lstFiles->viewport());
        QThread *worker = QThread::create(work);
        QEventLoop loop;
        QTimer timer;
        connect(&timer, &QTimer::timeout, &loop, tick);
        connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
        timer.start(kProgressTickMs);
        worker->start();
        loop.exec();
        // Left early (the program is closing): the reading stops at its next piece.
        cancel.store(true);
        worker->wait();
        delete worker;
    }
    m_openBusy = false;
    progress.hide();
    if (m_closed || report.stopped)
        return;
    if (!read) {
        MessageBox(playlistopen::cannotOpenText(FileName, report.error), QString(), MB_OK);
        return;
    }
    if (!report.isPlaylist) {
        MessageBox(playlistopen::notAPlaylistText(FileName), QString(), MB_OK);
        return;
    }
    // The old list goes with its history, in one change of the whole list. (Its blocks given back
    // on another thread cost more: that thread and the window's contend for the process's memory
    // map, 200-370 ms of processor time instead of 75-180 for a million entries.)
    lstFiles->Open(std::move(entries), totals);
    Document.opened(FileName);
    ShowDocument();
    if (report.skippedLines > 0)
        MessageBox(playlistopen::skippedLinesText(FileName, report.skippedLines,
                                                  playlistimport::Reader::kMaxLine),
                   QString(), MB_OK);
}
