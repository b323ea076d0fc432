#include "mediaplayer.h"

#include "mpvlib.h"
#include "videosurface.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <clocale>
#include <cmath>
#include <malloc.h>
#include <sys/stat.h>

namespace {

QList<QPair<QByteArray, QByteArray>> g_testOptions;

// Opening a local file takes milliseconds; these only keep a broken engine from hanging the
// program.
constexpr int kLoadTimeoutMs = 20000;
constexpr int kSeekTimeoutMs = 5000;

QString errorText(int error)
{
    if (error < 0 && mpvlib::loaded()) {
        const char *text = mpvlib::api().error_string(error);
        if (text && *text && qstrcmp(text, "unknown error") != 0)
            return QString::fromUtf8(text);
    }
    return QStringLiteral("Unknown error code");
}

bool testOption(const char *name)
{
    for (const auto &option : g_testOptions)
        if (option.first == name)
            return true;
    return false;
}

double doubleProperty(mpv_handle *mpv, const char *name, bool *ok = nullptr)
{
    double value = 0;
    const bool got = mpvlib::api().get_property(mpv, name, MPV_FORMAT_DOUBLE, &value) >= 0;
    if (ok)
        *ok = got;
    return got ? value : 0;
}

qint64 intProperty(mpv_handle *mpv, const char *name, bool *ok = nullptr)
{
    int64_t value = 0;
    const bool got = mpvlib::api().get_property(mpv, name, MPV_FORMAT_INT64, &value) >= 0;
    if (ok)
        *ok = got;
    return got ? value : 0;
}

bool flagProperty(mpv_handle *mpv, const char *name)
{
    int value = 0;
    return mpvlib::api().get_property(mpv, name, MPV_FORMAT_FLAG, &value) >= 0 && value;
}

void setPause(mpv_handle *mpv, bool pause)
{
    int value = pause ? 1 : 0;
    mpvlib::api().set_property(mpv, "pause", MPV_FORMAT_FLAG, &value);
}

// The size of the video the engine has chosen: as it is to be shown (pixel aspect applied) once
// known, else as stored.
std::optional<QRect> videoSize(mpv_handle *mpv)
{
    for (const auto &[w, h] : {std::pair{"dwidth", "dheight"}, std::pair{"width", "height"}}) {
        bool wOk = false, hOk = false;
        const qint64 width = intProperty(mpv, w, &wOk);
        const qint64 height = intProperty(mpv, h, &hOk);
        if (wOk && hOk && width > 0 && height > 0)
            return QRect(0, 0, int(width), int(height));
    }
    return std::nullopt;
}

int toMs(double seconds)
{
    return int(std::llround(seconds * 1000.0));
}

} // namespace

TMediaPlayer::TMediaPlayer(QObject *owner)
    : QObject(owner)
{
}

TMediaPlayer::~TMediaPlayer()
{
    // No engine thread calls back into this object once the engine is gone; queued calls die
    // with the object.
    ReleaseEngine();
}

void TMediaPlayer::ReleaseEngine()
{
    if (m_mpv) {
        // No engine thread calls back into this object once the callback is cleared; a drain
        // still queued finds no engine.
        mpvlib::api().set_wakeup_callback(m_mpv, nullptr, nullptr);
        if (m_surface)
            m_surface->Detach();
        mpvlib::api().terminate_destroy(m_mpv);
        m_mpv = nullptr;
    }
    delete m_surface.data();
#ifdef __GLIBC__
    malloc_trim(0); // the engine's freed memory goes back to the system
#endif
}

void TMediaPlayer::ReleaseEngineAfter(int ms)
{
    if (!m_releaseTimer) {
        m_releaseTimer = new QTimer(this);
        m_releaseTimer->setSingleShot(true);
        connect(m_releaseTimer, &QTimer::timeout, this, [this] {
            if (m_deviceId == 0)
                ReleaseEngine();
        });
    }
    m_releaseTimer->start(ms);
}

void TMediaPlayer::SetTestOptions(const QList<QPair<QByteArray, QByteArray>> &options)
{
    g_testOptions = options;
}

void TMediaPlayer::SetDisplay(QWidget *display)
{
    m_display = display;
}

void TMediaPlayer::SetNotify(bool notify)
{
    m_useNotify = true;
    m_notify = notify;
}

bool TMediaPlayer::takeNotify(bool byDefault)
{
    const bool notify = m_useNotify ? m_notify : byDefault;
    m_useNotify = false;
    return notify;
}

void TMediaPlayer::post()
{
    QMetaObject::invokeMethod(this, &TMediaPlayer::deliverNotify, Qt::QueuedConnection);
}

void TMediaPlayer::deliverNotify()
{
    // The handler may destroy this player: nothing of it is touched afterwards.
    if (auto handler = OnNotify)
        handler();
}

void TMediaPlayer::cutPlayShort()
{
    if (m_playNotify) {
        m_playNotify = false;
        post();
    }
}

void TMediaPlayer::requireOpen() const
{
    if (m_deviceId == 0)
        throw EMCIDeviceError(QStringLiteral("No MCI device open"));
}

void TMediaPlayer::startEngine()
{
    // The engine reads numbers in the C locale and refuses to start in any other.
    std::setlocale(LC_NUMERIC, "C");
    QString why;
    if (!mpvlib::load(&why))
        throw EMCIDeviceError(
            QStringLiteral("The media engine (libmpv) could not be loaded: %1").arg(why));
    mpv_handle *mpv = mpvlib::api().create();
    if (!mpv)
        throw EMCIDeviceError(errorText(MPV_ERROR_NOMEM));
    const QList<QPair<QByteArray, QByteArray>> options = {
        {"config", "no"},
        {"terminal", "no"},
        {"idle", "yes"},
        {"keep-open", "yes"},
        {"pause", "yes"},
        {"force-window", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osc", "no"},
        {"load-scripts", "no"},
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"ytdl", "no"},
        {"audio-display", "no"},
        {"audio-fallback-to-null", "yes"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"hr-seek", "yes"},
        {"video-timing-offset", "0"},
        // The window is sized to the video; the picture fills the panel inside its frame.
        {"keepaspect", "no"},
        {"vo", TVideoSurface::Available() ? "libmpv" : "null"},
    };
    for (const auto &option : options)
        if (!testOption(option.first.constData()))
            mpvlib::api().set_option_string(mpv, option.first.constData(),
                                            option.second.constData());
    for (const auto &option : g_testOptions)
        mpvlib::api().set_option_string(mpv, option.first.constData(), option.second.constData());
    const int error = mpvlib::api().initialize(mpv);
    if (error < 0) {
        mpvlib::api().terminate_destroy(mpv);
        throw EMCIDeviceError(errorText(error));
    }
    m_mpv = mpv;
    // Both only wake the drain up; what they say is read from the engine there.
    mpvlib::api().observe_property(m_mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpvlib::api().observe_property(m_mpv, 0, "pause", MPV_FORMAT_FLAG);
    mpvlib::api().set_wakeup_callback(
        m_mpv,
        [](void *self) {
            // Runs on an engine thread: only queue the draining on the program's thread.
            auto *player = static_cast<TMediaPlayer *>(self);
            if (!player->m_wakeupQueued.exchange(true))
                QMetaObject::invokeMethod(player, &TMediaPlayer::drainEvents, Qt::QueuedConnection);
        },
        this);
}

void TMediaPlayer::attachSurface()
{
    if (testOption("vo"))
        return;
    if (m_surface && m_surface->parentWidget() != m_display) {
        m_surface->Detach();
        delete m_surface.data();
    }
    if (!m_surface && m_display && TVideoSurface::Available())
        m_surface = new TVideoSurface(m_display);
    const bool video = m_surface && m_surface->Attach(m_mpv);
    // Without a renderer the engine would fail on the first video it meets.
    mpvlib::api().set_property_string(m_mpv, "vo", video ? "libmpv" : "null");
}

QString TMediaPlayer::FileName() const
{
    return QFile::decodeName(m_fileName);
}

void TMediaPlayer::SetFileName(const QString &fileName)
{
    m_fileName = QFile::encodeName(fileName);
}

void TMediaPlayer::Open()
{
    if (m_releaseTimer)
        m_releaseTimer->stop();
    m_readPosition.reset();
    if (m_deviceId != 0)
        unloadMedia();
    const bool notify = takeNotify(false);
    try {
        if (!m_mpv)
            startEngine();
        attachSurface();
        setPause(m_mpv, true);
        struct stat st;
        if (::stat(m_fileName.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            m_entryId = -1;
            throw EMCIDeviceError(errorText(MPV_ERROR_LOADING_FAILED));
        }
        const char *args[] = {"loadfile", m_fileName.constData(), "replace", nullptr};
        mpv_node result;
        int error = mpvlib::api().command_ret(m_mpv, args, &result);
        if (error < 0)
            throw EMCIDeviceError(errorText(error));
        m_entryId = -1;
        if (result.format == MPV_FORMAT_NODE_MAP) {
            for (int i = 0; i < result.u.list->num; ++i)
                if (qstrcmp(result.u.list->keys[i], "playlist_entry_id") == 0 &&
                    result.u.list->values[i].format == MPV_FORMAT_INT64)
                    m_entryId = result.u.list->values[i].u.int64;
        }
        mpvlib::api().free_node_contents(&result);

        m_loading = true;
        m_loadDone = false;
        m_loadError = 0;
        QElapsedTimer clock;
        clock.start();
        while (!m_loadDone && clock.elapsed() < kLoadTimeoutMs)
            waitEvent(kLoadTimeoutMs - clock.elapsed());
        // Loaded; open once the engine stands ready at the start: its first picture drawn on
        // the surface (shown as soon as the window is), or its sound ready.
        m_restarted = false;
        while (m_loadDone && m_loadError == 0 && !m_restarted && clock.elapsed() < kLoadTimeoutMs)
            waitEvent(kLoadTimeoutMs - clock.elapsed());
        m_loading = false;
        if (!m_loadDone || m_loadError != 0) {
            const char *stop[] = {"stop", nullptr};
            mpvlib::api().command(m_mpv, stop);
            m_entryId = -1;
            throw EMCIDeviceError(errorText(m_loadDone ? m_loadError : MPV_ERROR_LOADING_FAILED));
        }

        m_length = toMs(doubleProperty(m_mpv, "duration"));
        bool ok = false;
        const int start = toMs(doubleProperty(m_mpv, "time-pos", &ok));
        m_standing = ok ? std::optional<int>(start) : std::nullopt;
        m_videoRect.reset();
        m_videoRect = videoSize(m_mpv);
        m_lastDeviceId = m_lastDeviceId % 0xFFFF + 1;
        m_deviceId = m_lastDeviceId;
        m_mode = mpStopped;
        m_atEnd = false;
        m_startPos.reset();
    } catch (const Exception &) {
        m_loading = false;
        if (notify)
            post();
        throw;
    }
    if (notify)
        post();
}

void TMediaPlayer::unloadMedia()
{
    cutPlayShort();
    if (m_mpv) {
        setPause(m_mpv, true);
        const char *stop[] = {"stop", nullptr};
        mpvlib::api().command(m_mpv, stop);
        // The engine takes its video output down once the file has ended; that waits for the
        // frame it may still hold back for the display, which only this thread can draw. Left
        // alone, the next command to the engine would wait for that instead.
        if (m_entryId >= 0) {
            m_closingEntry = m_entryId;
            m_entryId = -1;
            QElapsedTimer clock;
            clock.start();
            while (m_closingEntry >= 0 && clock.elapsed() < kSeekTimeoutMs)
                waitEvent(kSeekTimeoutMs - clock.elapsed());
            m_closingEntry = -1;
        }
    }
    m_deviceId = 0;
    m_mode = mpNotReady;
    m_atEnd = false;
    m_length = 0;
    m_videoRect.reset();
    m_startPos.reset();
    m_standing.reset();
    m_entryId = -1;
}

void TMediaPlayer::Close()
{
    m_readPosition.reset();
    if (m_deviceId == 0)
        return;
    const bool notify = takeNotify(false);
    unloadMedia();
    if (notify)
        post();
}

void TMediaPlayer::Play()
{
    m_readPosition.reset();
    if (m_deviceId == 0)
        return;
    cutPlayShort();
    const bool notify = takeNotify(true);
    if (m_startPos) {
        const int from = *m_startPos;
        m_startPos.reset();
        // Right after Open or a seek the media stands still where it is known to be: a seek to
        // that very place would only decode and draw the same picture again.
        if (m_standing != from)
            seekTo(from);
    } else if (atEnd()) {
        seekTo(0);
    }
    if (m_atEnd) {
        // Started at the very end: the play is over at once.
        m_mode = mpStopped;
        if (notify)
            post();
        return;
    }
    setPause(m_mpv, false);
    m_standing.reset();
    m_mode = mpPlaying;
    m_playNotify = notify;
}

void TMediaPlayer::Stop()
{
    m_readPosition.reset();
    if (m_deviceId == 0)
        return;
    holdStill(mpStopped);
}

void TMediaPlayer::holdStill(int mode)
{
    cutPlayShort();
    const bool notify = takeNotify(false);
    setPause(m_mpv, true);
    m_mode = mode;
    if (notify)
        post();
}

void TMediaPlayer::Pause()
{
    m_readPosition.reset();
    requireOpen();
    if (m_mode == mpPaused) {
        Resume();
        return;
    }
    if (m_mode != mpPlaying)
        return;
    holdStill(mpPaused);
}

void TMediaPlayer::Resume()
{
    m_readPosition.reset();
    if (m_deviceId == 0)
        return;
    if (m_mode != mpPaused) {
        Play();
        return;
    }
    const bool notify = takeNotify(true);
    setPause(m_mpv, false);
    m_standing.reset();
    m_mode = mpPlaying;
    // The resume reports as soon as playback runs again, and the resumed play when it ends or
    // is cut short, as a play does.
    if (notify)
        post();
    m_playNotify = notify;
}

int TMediaPlayer::Mode() const
{
    return m_deviceId == 0 ? mpNotReady : m_mode;
}

int TMediaPlayer::Length() const
{
    requireOpen();
    return m_length;
}

int TMediaPlayer::Position() const
{
    if (m_deviceId == 0)
        return 0;
    if (atEnd())
        return m_length;
    if (m_readPosition)
        return *m_readPosition;
    bool ok = false;
    const int position = toMs(doubleProperty(m_mpv, "time-pos", &ok));
    m_readPosition = ok ? qBound(0, position, m_length) : 0;
    QMetaObject::invokeMethod(
        const_cast<TMediaPlayer *>(this), [this] { m_readPosition.reset(); }, Qt::QueuedConnection);
    return *m_readPosition;
}

void TMediaPlayer::SetPosition(int ms)
{
    m_readPosition.reset();
    if (m_deviceId == 0)
        return;
    cutPlayShort();
    const bool notify = takeNotify(false);
    // A seek leaves the media stopped at the new place.
    setPause(m_mpv, true);
    if (m_mode == mpPlaying || m_mode == mpPaused)
        m_mode = mpStopped;
    seekTo(qBound(0, ms, m_length));
    if (notify)
        post();
}

std::optional<QRect> TMediaPlayer::DisplayRect() const
{
    if (m_deviceId == 0)
        return std::nullopt;
    return m_videoRect;
}

bool TMediaPlayer::atEnd() const
{
    return m_atEnd || (m_mpv && flagProperty(m_mpv, "eof-reached"));
}

int TMediaPlayer::FramesShown() const
{
    return m_surface ? m_surface->FramesShown() : 0;
}

bool TMediaPlayer::seekTo(int ms)
{
    m_atEnd = false;
    m_standing.reset();
    if (ms >= m_length) {
        // The end itself: nothing is left to decode there.
        m_atEnd = true;
        return true;
    }
    const QByteArray target = QByteArray::number(ms / 1000.0, 'f', 3);
    const char *args[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (mpvlib::api().command(m_mpv, args) < 0)
        return false;
    m_seeking = true;
    m_seekStarted = false;
    m_seekDone = false;
    QElapsedTimer clock;
    clock.start();
    while (!m_seekDone && m_deviceId != 0 && clock.elapsed() < kSeekTimeoutMs)
        waitEvent(kSeekTimeoutMs - clock.elapsed());
    m_seeking = false;
    if (m_seekDone && m_entryId >= 0 && !flagProperty(m_mpv, "eof-reached"))
        m_standing = ms;
    return m_seekDone;
}

// Handles the engine's next event, waiting at most `ms` for it. Meanwhile a frame the engine
// holds back for the display is drawn, or the engine would wait for us as we wait for it.
void TMediaPlayer::waitEvent(qint64 ms)
{
    const double step = m_surface ? 0.005 : 1e9;
    handleEvent(*mpvlib::api().wait_event(m_mpv, qMin(double(qMax<qint64>(ms, 0)) / 1000.0, step)));
    if (m_surface)
        m_surface->RenderPending();
}

void TMediaPlayer::drainEvents()
{
    m_wakeupQueued = false;
    if (!m_mpv)
        return;
    for (;;) {
        const mpv_event *event = mpvlib::api().wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        handleEvent(*event);
    }
    checkEnd();
}

void TMediaPlayer::checkEnd()
{
    // The flag is read from the engine now, never from an event that may be older than the
    // last command.
    if (m_deviceId != 0 && m_mode == mpPlaying && flagProperty(m_mpv, "eof-reached")) {
        m_mode = mpStopped;
        m_atEnd = true;
        cutPlayShort();
    }
}

void TMediaPlayer::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_START_FILE:
        m_startedEntry = static_cast<const mpv_event_start_file *>(event.data)->playlist_entry_id;
        break;
    case MPV_EVENT_FILE_LOADED:
        if (m_loading && m_startedEntry == m_entryId)
            m_loadDone = true;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id == m_closingEntry)
            m_closingEntry = -1;
        if (end->playlist_entry_id != m_entryId || m_entryId < 0)
            break;
        if (m_loading) {
            m_loadDone = true;
            m_loadError = end->error < 0 ? end->error : MPV_ERROR_UNKNOWN_FORMAT;
            break;
        }
        // The engine gave up on the open media (a broken stream): it stands stopped.
        m_entryId = -1;
        m_seekDone = true;
        if (m_deviceId != 0) {
            m_mode = mpStopped;
            m_atEnd = true;
            cutPlayShort();
        }
        break;
    }
    case MPV_EVENT_SEEK:
        if (m_seeking)
            m_seekStarted = true;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_loading && m_loadDone)
            m_restarted = true;
        if (m_seeking && m_seekStarted)
            m_seekDone = true;
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (m_seeking && m_seekStarted && qstrcmp(property->name, "eof-reached") == 0 &&
            property->format == MPV_FORMAT_FLAG && *static_cast<int *>(property->data))
            m_seekDone = true;
        break;
    }
    default:
        break;
    }
}
