#include "mediaplayer.h"

#include "mpvsession.h"
#include "videosurface.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <sys/stat.h>
#include <utility>

namespace {

QList<QPair<QByteArray, QByteArray>> g_testOptions;

// Opening a local file takes milliseconds; this only keeps a broken file from holding the
// preview.
constexpr int kLoadTimeoutMs = 20000;

bool testOption(const char *name)
{
    for (const auto &option : g_testOptions)
        if (option.first == name)
            return true;
    return false;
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
            if (m_media.deviceId == 0 && !m_opening)
                ReleaseEngine();
        });
    }
    m_releaseTimer->start(ms);
}

void TMediaPlayer::PrepareEngine(QWidget *display, int idleMs)
{
    if (m_media.deviceId != 0 || m_opening)
        return;
    if (m_engine && m_engine->lost())
        ReleaseEngine();
    if (!m_engine) {
        m_display = display;
        QString error;
        if (!startEngine(&error))
            return; // the Open that follows says why
        attachSurface();
    }
    ReleaseEngineAfter(idleMs);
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
    // Held while an open is under way and until OnOpened has run: a notification of the media
    // before must not find the new media before its opener has started it.
    if (m_opening || m_openedQueued) {
        ++m_heldNotifies;
        return;
    }
    // The handler may destroy this player: nothing of it is touched afterwards.
    if (auto handler = OnNotify)
        handler();
}

void TMediaPlayer::releaseNotifies()
{
    for (int held = std::exchange(m_heldNotifies, 0); held > 0; --held)
        post();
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
        throw EMCIDeviceError(QCoreApplication::translate("TMediaPlayer", "No MCI device open"));
}

bool TMediaPlayer::startEngine(QString *error)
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
    // Started without waiting: the requests that follow wait in the engine's socket until it
    // is ready for them.
    m_engine = TMpvSession::launch(options, error);
    if (!m_engine)
        return false;
    m_engine->SetEventHandler([this](const mpv_event &event) { handleEvent(event); });
    // Each only wakes the drain up; what they say is taken there.
    m_engine->observeFlag("eof-reached", {});
    m_engine->observeFlag("pause", {});
    m_engine->observeNumber("time-pos");
    m_engine->SetWakeup([this] {
        if (!m_wakeupQueued.exchange(true))
            QMetaObject::invokeMethod(this, &TMediaPlayer::drainEvents, Qt::QueuedConnection);
    });
    m_eof = false;
    m_eofKnown = false;
    m_timePos = 0;
    return true;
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
    if (!video)
        m_engine->setProperty("vo", "null", {});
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
    abandonOpen();
    if (m_media.deviceId != 0)
        unloadMedia();
    m_openNotify = takeNotify(false);
    m_engineFailure.clear();
    m_opening = true;
    m_openRetried = false;
    m_retryQueued = false;
    m_openError.clear();
    ++m_openSerial;
    beginOpen();
}

bool TMediaPlayer::WaitOpened(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (m_opening && !deadline.hasExpired()) {
        if (m_retryQueued) {
            m_retryQueued = false;
            beginOpen();
        } else if (m_engine && !m_engine->lost()) {
            m_engine->waitUntil([this] { return !m_opening || m_retryQueued; }, deadline);
        } else if (m_engine) {
            m_engine->drain();
        } else {
            break;
        }
    }
    return !m_opening;
}

void TMediaPlayer::beginOpen()
{
    const quint64 serial = m_openSerial;
    m_freshEngine = false;
    if (m_engine && m_engine->lost())
        ReleaseEngine();
    if (!m_engine) {
        QString error;
        if (!startEngine(&error))
            return finishOpen(error);
        m_freshEngine = true;
    }
    attachSurface();
    struct stat st;
    if (::stat(m_fileName.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // Refused without the engine opening it, in the engine's words, which it has sent
        // by the time it answers.
        m_engine->setFlag("pause", true, [this, serial](int, double) {
            if (serial == m_openSerial && m_opening)
                finishOpen(m_engine->errorText(MPV_ERROR_LOADING_FAILED));
        });
        return;
    }
    m_engine->setFlag("pause", true, {});
    m_loading = Media{};
    m_loading.entryId = -1;
    m_step = Step::Load;
    m_eof = false;
    m_eofKnown = false;
    const char *args[] = {"loadfile", m_fileName.constData(), "replace", nullptr};
    m_engine->command(args, [this, serial](int error, double entry) {
        if (serial != m_openSerial || !m_opening)
            return;
        if (error < 0 && error != TMpvSession::kEngineLost)
            return finishOpen(m_engine->errorText(error));
        if (error >= 0)
            m_loading.entryId = qint64(entry);
    });
    if (!m_loadTimer) {
        m_loadTimer = new QTimer(this);
        m_loadTimer->setSingleShot(true);
        // A file loaded that never gets ready in time is given up.
        connect(m_loadTimer, &QTimer::timeout, this, [this] {
            if (m_opening && m_step == Step::Loaded) {
                // Loaded but never ready: taken as it is.
                readFacts();
            } else if (m_opening && m_step == Step::Load) {
                const char *stop[] = {"stop", nullptr};
                m_engine->command(stop, TMpvSession::Answer());
                finishOpen(m_engine->errorText(MPV_ERROR_LOADING_FAILED));
            }
        });
    }
    m_loadTimer->start(kLoadTimeoutMs);
}

void TMediaPlayer::readFacts()
{
    // Loaded and ready at the start: its first picture drawn on the surface (shown as soon as
    // the window is), or its sound ready. The rest is read in one go; the last answer ends the
    // open.
    m_step = Step::Facts;
    const quint64 serial = m_openSerial;
    const auto current = [this, serial] { return serial == m_openSerial && m_opening; };
    m_engine->doubleProperty("duration", [this, current](int error, double seconds) {
        if (current())
            m_loading.length = error < 0 ? 0 : toMs(seconds);
    });
    m_engine->doubleProperty("time-pos", [this, current](int error, double seconds) {
        if (current()) {
            m_loading.standing = error < 0 ? std::nullopt : std::optional<int>(toMs(seconds));
            m_timePos = error < 0 ? 0 : seconds;
        }
    });
    const char *sizes[] = {"dwidth", "dheight", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        m_engine->intProperty(sizes[i], [this, current, i](int error, double value) {
            if (!current())
                return;
            m_videoSize[i] = error < 0 ? 0 : qint64(value);
            if (i < 3)
                return;
            // The size of the video the engine has chosen: as it is to be shown (pixel aspect
            // applied) once known, else as stored.
            for (int at : {0, 2})
                if (m_videoSize[at] > 0 && m_videoSize[at + 1] > 0) {
                    m_loading.videoRect =
                        QRect(0, 0, int(m_videoSize[at]), int(m_videoSize[at + 1]));
                    break;
                }
            finishOpen(QString());
        });
    }
}

void TMediaPlayer::finishOpen(const QString &error)
{
    if (!m_opening)
        return;
    m_opening = false;
    m_step = Step::None;
    if (m_loadTimer)
        m_loadTimer->stop();
    m_openError = error;
    if (error.isEmpty()) {
        m_media = m_loading;
        m_lastDeviceId = m_lastDeviceId % 0xFFFF + 1;
        m_media.deviceId = m_lastDeviceId;
        m_media.mode = mpStopped;
        m_media.atEnd = false;
        m_media.startPos.reset();
    } else {
        m_media = Media{};
    }
    m_loading = Media{};
    const quint64 serial = m_openSerial;
    m_openedQueued = true;
    QMetaObject::invokeMethod(
        this, [this, serial, error] { deliverOpened(serial, error); }, Qt::QueuedConnection);
    if (m_openNotify)
        post();
}

void TMediaPlayer::deliverOpened(quint64 serial, const QString &error)
{
    // The notifications held meanwhile come after the handler.
    m_openedQueued = false;
    releaseNotifies();
    // An open given up since, or media closed meanwhile, has nothing to say any more.
    if (serial != m_openSerial || m_opening || (error.isEmpty() && m_media.deviceId == 0))
        return;
    // The handler may destroy this player: nothing of it is touched afterwards.
    if (auto handler = OnOpened)
        handler(error);
}

void TMediaPlayer::abandonOpen()
{
    if (!m_opening)
        return;
    m_opening = false;
    ++m_openSerial;
    m_step = Step::None;
    if (m_loadTimer)
        m_loadTimer->stop();
    if (m_engine && !m_engine->lost()) {
        const char *stop[] = {"stop", nullptr};
        m_engine->command(stop, TMpvSession::Answer());
        m_closingEntry = m_loading.entryId;
    }
    m_loading = Media{};
    if (m_openNotify)
        post();
    if (!m_openedQueued)
        releaseNotifies();
}

void TMediaPlayer::unloadMedia()
{
    cutPlayShort();
    if (m_engine && !m_engine->lost()) {
        m_engine->setFlag("pause", true, {});
        const char *stop[] = {"stop", nullptr};
        m_engine->command(stop, TMpvSession::Answer());
        // The closed file's events are not taken for the next one's.
        m_closingEntry = m_media.entryId;
    }
    if (m_step == Step::Seek || m_step == Step::SeekStarted)
        m_step = Step::None;
    m_media = Media{};
}

void TMediaPlayer::Close()
{
    if (m_opening) {
        const bool notify = takeNotify(false);
        abandonOpen();
        if (notify)
            post();
        return;
    }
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
    m_engine->setFlag("pause", false, {});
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
    // Held where it is seen to be now: the engine stops a moment later.
    if (!m_media.standing)
        m_media.standing = Position();
    m_engine->setFlag("pause", true, {});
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
    m_engine->setFlag("pause", false, {});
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

int TMediaPlayer::Position()
{
    if (m_media.deviceId == 0)
        return 0;
    // What the engine has said meanwhile, without waiting for more.
    drainEvents();
    if (m_media.deviceId == 0)
        return 0;
    // Asked again while nothing else is: the engine's answer keeps the place up to date, and
    // an engine that stops answering is found out by the watchdog even while nothing is sent.
    if (!m_engine->lost() && m_engine->answered())
        m_engine->doubleProperty("time-pos", [this](int error, double seconds) {
            if (error >= 0 && m_step != Step::Seek && m_step != Step::SeekStarted)
                m_timePos = seconds;
        });
    if (atEnd())
        return m_media.length;
    if (m_step == Step::Seek || m_step == Step::SeekStarted)
        return m_seekTarget;
    if (m_media.standing)
        return *m_media.standing;
    return qBound(0, toMs(m_timePos), m_media.length);
}

void TMediaPlayer::SetPosition(int ms)
{
    if (m_media.deviceId == 0)
        return;
    cutPlayShort();
    const bool notify = takeNotify(false);
    // A seek leaves the media stopped at the new place.
    m_engine->setFlag("pause", true, {});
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
    return m_media.atEnd || (m_eofKnown && m_eof);
}

bool TMediaPlayer::EngineStarted() const
{
    return m_engine && !m_engine->lost();
}

qint64 TMediaPlayer::EngineProcessId() const
{
    return m_engine && !m_engine->lost() ? m_engine->processId() : 0;
}

int TMediaPlayer::FramesShown() const
{
    return m_surface ? m_surface->FramesShown() : 0;
}

bool TMediaPlayer::Settled() const
{
    return !m_opening && m_step == Step::None && (!m_engine || m_engine->answered());
}

void TMediaPlayer::seekTo(int ms)
{
    m_media.atEnd = false;
    m_media.standing = ms;
    m_eof = false;
    m_eofKnown = false;
    if (ms >= m_media.length) {
        // The end itself: nothing is left to decode there.
        m_media.atEnd = true;
        return;
    }
    const QByteArray target = QByteArray::number(ms / 1000.0, 'f', 3);
    const char *args[] = {"seek", target.constData(), "absolute+exact", nullptr};
    m_seekTarget = ms;
    m_step = Step::Seek;
    m_engine->command(args, [this](int error, double) {
        // A seek refused begins nowhere.
        if (error < 0 && (m_step == Step::Seek || m_step == Step::SeekStarted)) {
            m_step = Step::None;
            m_eofKnown = true;
        }
    });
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
    if (m_media.deviceId != 0 && m_media.mode == mpPlaying && m_eofKnown && m_eof) {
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
        if (m_opening && m_step == Step::Load && m_startedEntry == m_loading.entryId)
            m_step = Step::Loaded;
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id == m_closingEntry)
            m_closingEntry = -1;
        if (m_opening && end->playlist_entry_id == m_loading.entryId && m_loading.entryId >= 0 &&
            (m_step == Step::Load || m_step == Step::Loaded)) {
            finishOpen(m_engine->errorText(end->error < 0 ? end->error : MPV_ERROR_UNKNOWN_FORMAT));
            break;
        }
        if (end->playlist_entry_id != m_media.entryId || m_media.entryId < 0)
            break;
        // The engine gave up on the open media (a broken stream): it stands stopped.
        m_media.entryId = -1;
        if (m_step == Step::Seek || m_step == Step::SeekStarted)
            m_step = Step::None;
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
        if (m_opening && m_step == Step::Loaded) {
            m_eofKnown = true;
            readFacts();
        } else if (m_step == Step::SeekStarted) {
            // Landed: the engine stands where it was sent.
            m_step = Step::None;
            m_eofKnown = true;
            m_timePos = m_seekTarget / 1000.0;
        }
        break;
    case MPV_EVENT_SHUTDOWN:
        // The engine's process is gone (crashed, killed, or ended for not answering): whatever
        // was awaited is over, and open media stands stopped; the next Open starts another
        // engine.
        if (m_step == Step::Seek || m_step == Step::SeekStarted)
            m_step = Step::None;
        if (m_opening) {
            // An engine started before this open may have died unseen since: the open is tried
            // once more on a new one, from the event loop (the engine is still draining here).
            // One ended for not answering was in use: that is said, not tried again.
            if (!m_freshEngine && !m_openRetried && !m_engine->timedOut()) {
                m_openRetried = true;
                m_retryQueued = true;
                const quint64 serial = m_openSerial;
                QMetaObject::invokeMethod(
                    this,
                    [this, serial] {
                        if (serial == m_openSerial && m_opening && m_retryQueued) {
                            m_retryQueued = false;
                            beginOpen();
                        }
                    },
                    Qt::QueuedConnection);
            } else {
                finishOpen(m_engine->errorText(TMpvSession::kEngineLost));
            }
        }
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
        if (qstrcmp(property->name, "time-pos") == 0) {
            if (property->format == MPV_FORMAT_DOUBLE)
                m_timePos = *static_cast<double *>(property->data);
        } else if (qstrcmp(property->name, "eof-reached") == 0 &&
                   property->format == MPV_FORMAT_FLAG) {
            const bool eof = *static_cast<int *>(property->data);
            if (!eof) {
                m_eof = false;
            } else if (m_eofKnown || m_step == Step::SeekStarted) {
                // An end met by a seek under way lands it there; one said before the seek or
                // load began is old news.
                m_eof = true;
                if (m_step == Step::SeekStarted) {
                    m_step = Step::None;
                    m_eofKnown = true;
                    m_media.standing.reset();
                }
            }
        }
        break;
    }
    default:
        break;
    }
}
