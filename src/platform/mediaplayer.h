#pragma once

#include "exception.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct mpv_event;
class QTimer;
class QWidget;
class TMpvSession;
class TVideoSurface;

// A failure of a media command; the message is the engine's text for it.
class EMCIDeviceError : public Exception
{
public:
    using Exception::Exception;
};

enum TMPModes {
    mpNotReady = 0,
    mpStopped = 1,
    mpPlaying = 2,
    mpRecording = 3,
    mpSeeking = 4,
    mpPaused = 5,
    mpOpen = 6,
};

// The media player component used for previews, over the libmpv engine in a process of its own.
//
// Times are milliseconds for every medium. Commands act on the media opened by Open; media is
// open while DeviceID() is non-zero. The engine is started by PrepareEngine or the first Open,
// not before.
//
// The player never waits on its engine: Open, Close and every other command only send their
// requests and return, and what the engine says comes back through the event loop. Open returns
// at once and the media is open once OnOpened has been called without an error; reads (Mode,
// Position, Length) answer from what the engine has said so far. An engine that does not answer
// for 20 s is ended, which stops open media as a crash does.
//
// Completion notifications: Play and Resume ask for one by default; Open, Close, Stop, Pause and
// seeking (SetPosition) ask only when SetNotify(true) was called before them. That request is
// one-shot: the next command uses it and clears it. A play that asked for a notification reports
// when it reaches the end, fails, or is cut short by a later stop, pause, seek, play or close; a
// resume reports once playback runs again, and then like a play; an open reports once it has
// ended, after OnOpened.
// Every notification calls OnNotify once, later, from the event loop: never inside the command.
class TMediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject *owner);
    ~TMediaPlayer() override;

    // Settings read by Open.
    QString FileName() const;
    void SetFileName(const QString &fileName);
    // The name's bytes, handed to the engine unchanged: file names need not be UTF-8.
    QByteArray NativeFileName() const { return m_fileName; }
    void SetNativeFileName(const QByteArray &fileName) { m_fileName = fileName; }
    // The control inside which the video is drawn. (Notifications need no window here, the
    // engine picks the device from the file, and the player shows no buttons of its own.)
    void SetDisplay(QWidget *display);

    // One-shot notification request for the next command.
    void SetNotify(bool notify);
    std::function<void()> OnNotify;

    // Closes open media (and gives up an open under way), then opens FileName paused at its
    // start: the media is open once it is loaded, and OnOpened says so. A name that is not a
    // regular file (a folder, a named pipe, a device), which the engine would wait on, fails
    // without asking the engine.
    void Open();
    // Called from the event loop when an Open has ended: with an empty text once the media is
    // open, else with the engine's reason it could not be opened. Not called for an open given
    // up by Close or a later Open.
    std::function<void(const QString &error)> OnOpened;
    // Whether an Open is under way.
    bool Opening() const { return m_opening; }
    // Why the last Open failed; empty while one is under way and once one has succeeded.
    QString OpenError() const { return m_openError; }
    // Test seam: handles the engine's answers until an open under way has ended, or `ms` have
    // passed; whether it has ended. OnOpened and the notifications still come from the event
    // loop afterwards.
    bool WaitOpened(int ms);
    // Closes the media, not a window; gives up an open under way.
    void Close();
    void Play();
    void Stop();
    void Pause(); // toggles: playing -> paused, paused -> playing
    void Resume();

    int DeviceID() const { return m_media.deviceId; }
    int Mode() const;
    int Length() const;
    // Where the media stands: the place sought while a seek is under way, the place it was
    // held at while stopped or paused, else as the engine last said.
    int Position();
    void SetPosition(int ms); // seeks
    void SetStartPos(int ms) { m_media.startPos = ms; }
    // The video's rectangle in the display; nothing for media without video.
    std::optional<QRect> DisplayRect() const;

    // Test seam: options given to every engine started from now on, in place of the program's
    // own choice where they overlap (e.g. "vo" "null", "ao" "null", "untimed" "yes").
    static void SetTestOptions(const QList<QPair<QByteArray, QByteArray>> &options);
    // Starts the engine in the background when it does not run, so that the next Open finds it
    // ready; it is released again when no Open follows within `idleMs`.
    void PrepareEngine(QWidget *display, int idleMs);
    // Destroys the engine and gives its memory back; the next Open starts one again.
    // Call with no media open.
    void ReleaseEngine();
    // ReleaseEngine once `ms` have passed with no media open, so previews one after another
    // share one engine.
    void ReleaseEngineAfter(int ms);
    // Whether this player has started its engine yet.
    bool EngineStarted() const;
    // The engine's process while it runs (0 without one): the engine runs apart from the
    // program, so that its memory leaves with it and a crash of it ends only that process.
    qint64 EngineProcessId() const;
    // Why the engine's process ended while media was open (it crashed or was killed), which
    // also stopped the media; empty otherwise, and again from the next Open.
    QString EngineFailure() const { return m_engineFailure; }
    // Frames drawn on the display so far (0 without a video surface).
    int FramesShown() const;
    // Whether the engine has answered every command so far and no open or seek is under way
    // (for tests, which look at the engine's state only once it has settled).
    bool Settled() const;

private:
    // What the player awaits from the engine.
    enum class Step {
        None,
        Load,        // the file to be loaded
        Loaded,      // and then its first picture or sound ready
        Facts,       // and then its length and size to be read
        Seek,        // a seek to begin
        SeekStarted, // and then to land
    };
    // The media open, all forgotten when it closes.
    struct Media
    {
        int deviceId = 0;
        int mode = mpNotReady;
        bool atEnd = false;
        int length = 0;
        std::optional<QRect> videoRect;
        std::optional<int> startPos;
        std::optional<int> standing; // where stopped or paused media is held, while known
        qint64 entryId = -1;         // the engine's id of the open file
    };

    bool startEngine(QString *error);
    void attachSurface();
    bool takeNotify(bool byDefault);
    void post();
    void cutPlayShort();
    // Cuts a running play short and holds the media still in `mode`, reporting when asked to.
    void holdStill(int mode);
    void deliverNotify();
    void releaseNotifies();
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void checkEnd();
    bool atEnd() const;
    void seekTo(int ms);
    void unloadMedia();
    void requireOpen() const;
    // The steps of an open.
    void beginOpen();
    void readFacts();
    void finishOpen(const QString &error);
    void abandonOpen();
    void deliverOpened(quint64 serial, const QString &error);

    std::unique_ptr<TMpvSession> m_engine;
    QTimer *m_releaseTimer = nullptr;
    QTimer *m_loadTimer = nullptr;
    QPointer<TVideoSurface> m_surface;
    std::atomic<bool> m_wakeupQueued{false};

    QString m_engineFailure;
    QByteArray m_fileName;
    QPointer<QWidget> m_display;

    std::optional<bool> m_notifyRequest; // for the next command
    bool m_playNotify = false;           // a running play reports when it ends or is cut short

    Media m_media;
    int m_lastDeviceId = 0;
    Step m_step = Step::None;
    // The open under way: its number (answers to an open given up are not taken), whether it
    // reports, whether its engine was started for it, and the facts read so far.
    bool m_opening = false;
    quint64 m_openSerial = 0;
    bool m_openNotify = false;
    bool m_openRetried = false;
    bool m_retryQueued = false;
    bool m_openedQueued = false; // OnOpened waits in the event loop
    int m_heldNotifies = 0;      // notifications held until then
    QString m_openError;
    bool m_freshEngine = false;
    Media m_loading;
    qint64 m_videoSize[4] = {0, 0, 0, 0}; // dwidth, dheight, width, height
    int m_seekTarget = 0;
    double m_timePos = 0;       // as the engine last said
    bool m_eof = false;         // the engine stands at the end of the file
    bool m_eofKnown = false;    // and that is not an answer older than the last seek or load
    qint64 m_startedEntry = -1; // the file the engine began loading last
    qint64 m_closingEntry = -1; // the file being closed, until the engine has ended it
};
