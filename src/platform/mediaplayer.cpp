#include "mediaplayer.h"

#include "mpvsession.h"
#include "videosurface.h"

#include <mpv/client.h>

#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <sys/stat.h>

namespace {

QList<QPair<QByteArray, QByteArray>> g_testOptions;

// Opening a local file takes milliseconds; these only keep a broken engine from hanging the
// program.
constexpr int kLoadTimeoutMs = 20000;
constexpr int kSeekTimeoutMs = 5000;

bool testOption(const char *name)
{
    for (const auto &option : g_testOptions)
        if (option.first == name)
            return true;
    return false;
}

// The size of the video the engine has chosen: as it is to be shown (pixel aspect applied) once
// known, else as stored.
std::optional<QRect> videoSize(TMpvSession &engine)
{
    for (const auto &[w, h] : {std::pair{"dwidth", "dheight"}, std::pair{"width", "height"}}) {
        const qint64 width = engine.intProperty(w).value_or(0);
        const qint64 height = engine.intProperty(h).value_or(0);
        if (width > 0 && height > 0)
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
    if (m_engine) {
        if (m_surface)
            m_surface->Detach();
        // Ends the engine's process, and with it all its memory; a drain still queued finds no
        // engine.
        m_engine.reset();
    }
    delete m_surface.data();
}

void TMediaPlayer::ReleaseEngineAfter(int ms)
{
    if (!m_releaseTimer) {
        m_releaseTimer = new QTimer(this);
        m_releaseTimer->setSingleShot(true);
        connect(m_releaseTimer, &QTimer::timeout, this, [this] {
            if (m_media.deviceId == 0)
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
    m_notifyRequest = notify;
}

bool TMediaPlayer::takeNotify(bool byDefault)
{
    const bool notify = m_notifyRequest.value_or(byDefault);
    m_notifyRequest.reset();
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
    if (m_media.deviceId == 0)
        throw EMCIDeviceError(QStringLiteral("No MCI device open"));
}

void TMediaPlayer::startEngine()
{
    // Script switches name scripts that a build of the engine may not have: nothing to turn off
    // then.
    QList<TMpvOption> options = {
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
        {"load-stats-overlay", "no", false},
        {"load-osd-console", "no", false},
        {"load-auto-profiles", "no", false},
        {"ytdl", "no"},
        {"audio-display", "no"},
        {"audio-fallback-to-null", "yes"},
        {"sub-auto", "no"},
        {"audio-file-auto", "no"},
        {"hr-seek", "yes"},
        {"video-timing-offset", "0"},
        // The window is sized to the video; the picture fills the panel inside its frame.
        {"keepaspect", "no"},
        {"vo", "libmpv"},
    };
    options.removeIf([](const TMpvOption &option) { return testOption(option.name); });
    for (const auto &option : g_testOptions)
        options.append({option.first, option.second});
    QString error;
    m_engine = TMpvSession::start(options, &error);
    if (!m_engine)
        throw EMCIDeviceError(error);
    m_engine->SetEventHandler([this](const mpv_event &event) { handleEvent(event); });
    // Both only wake the drain up; what they say is read from the engine there.
    m_engine->observeFlag("eof-reached");
    m_engine->observeFlag("pause");
    m_engine->SetWakeup([this] {
        if (!m_wakeupQueued.exchange(true))
            QMetaObject::invokeMethod(this, &TMediaPlayer::drainEvents, Qt::QueuedConnection);
    });
}

void TMediaPlayer::attachSurface()
{
    if (testOption("vo"))
        return;
    if (m_surface && m_surface->parentWidget() != m_display) {
        m_surface->Detach();
        delete m_surface.data();
    }
    if (!m_surface && m_display)
        m_surface = new TVideoSurface(m_display);
    const bool video = m_surface && m_surface->Attach(m_engine.get());
    // Without a renderer the engine would fail on the first video it meets.
    m_engine->setProperty("vo", video ? "libmpv" : "null");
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
    if (m_media.deviceId != 0)
        unloadMedia();
    const bool notify = takeNotify(false);
    m_engineFailure.clear();
    try {
        // An engine that crashed or was killed since it was last used is found out by the first
        // request to it, and replaced once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_engine && m_engine->lost())
                ReleaseEngine();
            if (!m_engine)
                startEngine();
            attachSurface();
            m_engine->setFlag("pause", true);
            if (!m_engine->lost())
                break;
        }
        m_media.entryId = -1;
        struct stat st;
        if (::stat(m_fileName.constData(), &st) == 0 && !S_ISREG(st.st_mode))
            throw EMCIDeviceError(m_engine->errorText(MPV_ERROR_LOADING_FAILED));
        const char *args[] = {"loadfile", m_fileName.constData(), "replace", nullptr};
        const int error = m_engine->command(args, &m_media.entryId);
        if (error < 0)
            throw EMCIDeviceError(m_engine->errorText(error));

        // Loaded; open once the engine stands ready at the start: its first picture drawn on
        // the surface (shown as soon as the window is), or its sound ready. A file loaded that
        // never gets ready in time is taken as it is.
        m_loadError = 0;
        waitFor(Step::Load, kLoadTimeoutMs);
        const bool loaded = m_step != Step::Load && m_loadError == 0;
        m_step = Step::None;
        if (!loaded) {
            const char *stop[] = {"stop", nullptr};
            m_engine->command(stop);
            m_media.entryId = -1;
            throw EMCIDeviceError(
                m_engine->errorText(m_loadError ? m_loadError : MPV_ERROR_LOADING_FAILED));
        }

        m_media.length = toMs(m_engine->doubleProperty("duration").value_or(0));
        const std::optional<double> start = m_engine->doubleProperty("time-pos");
        m_media.standing = start ? std::optional<int>(toMs(*start)) : std::nullopt;
        m_media.videoRect = videoSize(*m_engine);
        m_lastDeviceId = m_lastDeviceId % 0xFFFF + 1;
        m_media.deviceId = m_lastDeviceId;
        m_media.mode = mpStopped;
        m_media.atEnd = false;
        m_media.startPos.reset();
    } catch (const Exception &) {
        m_step = Step::None;
        if (notify)
            post();
        throw;
    }
    if (notify)
        post();
}

bool TMediaPlayer::waitFor(Step step, int ms)
{
    m_step = step;
    const bool done =
        m_engine->waitUntil([this] { return m_step == Step::Done; }, QDeadlineTimer(ms));
    return done && m_step == Step::Done;
}

void TMediaPlayer::unloadMedia()
{
    cutPlayShort();
    if (m_engine && !m_engine->lost()) {
        m_engine->setFlag("pause", true);
        const char *stop[] = {"stop", nullptr};
        m_engine->command(stop);
        // The closed file has ended once the engine says so; the next file's events are not
        // taken for this one's.
        if (m_media.entryId >= 0) {
            m_closingEntry = m_media.entryId;
            m_media.entryId = -1;
            waitFor(Step::Unload, kSeekTimeoutMs);
            m_step = Step::None;
            m_closingEntry = -1;
        }
    }
    m_media = Media{};
}

void TMediaPlayer::Close()
{
    if (m_media.deviceId == 0)
        return;
    const bool notify = takeNotify(false);
    unloadMedia();
    if (notify)
        post();
}

void TMediaPlayer::Play()
{
    if (m_media.deviceId == 0)
        return;
    cutPlayShort();
    const bool notify = takeNotify(true);
    if (m_media.startPos) {
        const int from = *m_media.startPos;
        m_media.startPos.reset();
        // Right after Open or a seek the media stands still where it is known to be: a seek to
        // that very place would only decode and draw the same picture again.
        if (m_media.standing != from)
            seekTo(from);
    } else if (atEnd()) {
        seekTo(0);
    }
    if (m_media.atEnd) {
        // Started at the very end: the play is over at once.
        m_media.mode = mpStopped;
        if (notify)
            post();
        return;
    }
    m_engine->setFlag("pause", false);
    m_media.standing.reset();
    m_media.mode = mpPlaying;
    m_playNotify = notify;
}

void TMediaPlayer::Stop()
{
    if (m_media.deviceId == 0)
        return;
    holdStill(mpStopped);
}

void TMediaPlayer::holdStill(int mode)
{
    cutPlayShort();
    const bool notify = takeNotify(false);
    m_engine->setFlag("pause", true);
    m_media.mode = mode;
    if (notify)
        post();
}

void TMediaPlayer::Pause()
{
    requireOpen();
    if (m_media.mode == mpPaused) {
        Resume();
        return;
    }
    if (m_media.mode != mpPlaying)
        return;
    holdStill(mpPaused);
}

void TMediaPlayer::Resume()
{
    if (m_media.deviceId == 0)
        return;
    if (m_media.mode != mpPaused) {
        Play();
        return;
    }
    const bool notify = takeNotify(true);
    m_engine->setFlag("pause", false);
    m_media.standing.reset();
    m_media.mode = mpPlaying;
    // The resume reports as soon as playback runs again, and the resumed play when it ends or
    // is cut short, as a play does.
    if (notify)
        post();
    m_playNotify = notify;
}

int TMediaPlayer::Mode() const
{
    return m_media.deviceId == 0 ? mpNotReady : m_media.mode;
}

int TMediaPlayer::Length() const
{
    requireOpen();
    return m_media.length;
}

int TMediaPlayer::Position() const
{
    if (m_media.deviceId == 0)
        return 0;
    if (atEnd())
        return m_media.length;
    const std::optional<double> position = m_engine->doubleProperty("time-pos");
    return position ? qBound(0, toMs(*position), m_media.length) : 0;
}

void TMediaPlayer::SetPosition(int ms)
{
    if (m_media.deviceId == 0)
        return;
    cutPlayShort();
    const bool notify = takeNotify(false);
    // A seek leaves the media stopped at the new place.
    m_engine->setFlag("pause", true);
    if (m_media.mode == mpPlaying || m_media.mode == mpPaused)
        m_media.mode = mpStopped;
    seekTo(qBound(0, ms, m_media.length));
    if (notify)
        post();
}

std::optional<QRect> TMediaPlayer::DisplayRect() const
{
    if (m_media.deviceId == 0)
        return std::nullopt;
    return m_media.videoRect;
}

bool TMediaPlayer::atEnd() const
{
    return m_media.atEnd || (m_engine && m_engine->flag("eof-reached"));
}

qint64 TMediaPlayer::EngineProcessId() const
{
    return m_engine && !m_engine->lost() ? m_engine->processId() : 0;
}

int TMediaPlayer::FramesShown() const
{
    return m_surface ? m_surface->FramesShown() : 0;
}

bool TMediaPlayer::seekTo(int ms)
{
    m_media.atEnd = false;
    m_media.standing.reset();
    if (ms >= m_media.length) {
        // The end itself: nothing is left to decode there.
        m_media.atEnd = true;
        return true;
    }
    const QByteArray target = QByteArray::number(ms / 1000.0, 'f', 3);
    const char *args[] = {"seek", target.constData(), "absolute+exact", nullptr};
    if (m_engine->command(args) < 0)
        return false;
    const bool done = waitFor(Step::Seek, kSeekTimeoutMs);
    m_step = Step::None;
    if (done && m_media.entryId >= 0 && !m_engine->flag("eof-reached"))
        m_media.standing = ms;
    return done;
}

void TMediaPlayer::drainEvents()
{
    m_wakeupQueued = false;
    if (!m_engine)
        return;
    m_engine->drain();
    checkEnd();
}

void TMediaPlayer::checkEnd()
{
    // The flag is read from the engine now, never from an event that may be older than the
    // last command.
    if (m_media.deviceId != 0 && m_media.mode == mpPlaying && m_engine->flag("eof-reached")) {
        m_media.mode = mpStopped;
        m_media.atEnd = true;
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
        if (m_step == Step::Load && m_startedEntry == m_media.entryId)
            m_step = Step::Loaded;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id == m_closingEntry) {
            m_closingEntry = -1;
            if (m_step == Step::Unload)
                m_step = Step::Done;
        }
        if (end->playlist_entry_id != m_media.entryId || m_media.entryId < 0)
            break;
        if (m_step == Step::Load || m_step == Step::Loaded) {
            m_loadError = end->error < 0 ? end->error : MPV_ERROR_UNKNOWN_FORMAT;
            m_step = Step::Done;
            break;
        }
        // The engine gave up on the open media (a broken stream): it stands stopped.
        m_media.entryId = -1;
        if (m_step == Step::Seek || m_step == Step::SeekStarted)
            m_step = Step::Done;
        if (m_media.deviceId != 0) {
            m_media.mode = mpStopped;
            m_media.atEnd = true;
            cutPlayShort();
        }
        break;
    }
    case MPV_EVENT_SEEK:
        if (m_step == Step::Seek)
            m_step = Step::SeekStarted;
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        if (m_step == Step::Loaded || m_step == Step::SeekStarted)
            m_step = Step::Done;
        break;
    case MPV_EVENT_SHUTDOWN:
        // The engine's process is gone (crashed or killed): whatever was awaited is over, and
        // open media stands stopped; the next Open starts another engine.
        m_loadError = TMpvSession::kEngineLost;
        if (m_step != Step::None)
            m_step = Step::Done;
        m_media.entryId = -1;
        if (m_media.deviceId != 0) {
            m_engineFailure = m_engine->errorText(TMpvSession::kEngineLost);
            m_media.mode = mpStopped;
            m_media.atEnd = true;
            cutPlayShort();
        }
        break;
    case MPV_EVENT_PROPERTY_CHANGE: {
        const auto *property = static_cast<const mpv_event_property *>(event.data);
        if (m_step == Step::SeekStarted && qstrcmp(property->name, "eof-reached") == 0 &&
            property->format == MPV_FORMAT_FLAG && *static_cast<int *>(property->data))
            m_step = Step::Done;
        break;
    }
    default:
        break;
    }
}
