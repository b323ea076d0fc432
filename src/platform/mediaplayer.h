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
// open while DeviceID() is non-zero. The engine is started by the first Open, not before.
//
// Completion notifications: Play and Resume ask for one by default; Open, Close, Stop, Pause and
// seeking (SetPosition) ask only when SetNotify(true) was called before them. That request is
// one-shot: the next command uses it and clears it. A play that asked for a notification reports
// when it reaches the end, fails, or is cut short by a later stop, pause, seek, play or close; a
// resume reports once playback runs again, and then like a play.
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

    // Closes open media, then opens FileName paused at its start and returns once it is loaded.
    // Raises EMCIDeviceError with the engine's text when it cannot be opened; at once for a name
    // that is not a regular file (a folder, a named pipe, a device), which the engine would wait
    // on.
    void Open();
    void Close(); // closes the media, not a window
    void Play();
    void Stop();
    void Pause(); // toggles: playing -> paused, paused -> playing
    void Resume();

    int DeviceID() const { return m_media.deviceId; }
    int Mode() const;
    int Length() const;
    int Position() const;
    void SetPosition(int ms); // seeks; returns when the seek is done
    void SetStartPos(int ms) { m_media.startPos = ms; }
    // The video's rectangle in the display; nothing for media without video.
    std::optional<QRect> DisplayRect() const;

    // Test seam: options given to every engine started from now on, in place of the program's
    // own choice where they overlap (e.g. "vo" "null", "ao" "null", "untimed" "yes").
    static void SetTestOptions(const QList<QPair<QByteArray, QByteArray>> &options);
    // Destroys the engine and gives its memory back; the next Open starts one again.
    // Call with no media open.
    void ReleaseEngine();
    // ReleaseEngine once `ms` have passed with no media open, so previews one after another
    // share one engine.
    void ReleaseEngineAfter(int ms);
    // Whether this player has started its engine yet.
    bool EngineStarted() const { return m_engine != nullptr; }
    // The engine's process while it runs (0 without one): the engine runs apart from the
    // program, so that its memory leaves with it and a crash of it ends only that process.
    qint64 EngineProcessId() const;
    // Why the engine's process ended while media was open (it crashed or was killed), which
    // also stopped the media; empty otherwise, and again from the next Open.
    QString EngineFailure() const { return m_engineFailure; }
    // Frames drawn on the display so far (0 without a video surface).
    int FramesShown() const;

private:
    // What a blocking command waits for the engine to do.
    enum class Step {
        None,
        Load,        // the file to be loaded
        Loaded,      // and then its first picture or sound ready
        Seek,        // a seek to begin
        SeekStarted, // and then to land
        Unload,      // the closed file to be ended
        Done,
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
        std::optional<int> standing; // where paused media stands, while known exactly
        qint64 entryId = -1;         // the engine's id of the open file
    };

    void startEngine();
    void attachSurface();
    bool takeNotify(bool byDefault);
    void post();
    void cutPlayShort();
    // Cuts a running play short and holds the media still in `mode`, reporting when asked to.
    void holdStill(int mode);
    void deliverNotify();
    void drainEvents();
    // Awaits `step`: handles the engine's events until it is Done or `ms` have passed; whether
    // it got done.
    bool waitFor(Step step, int ms);
    void handleEvent(const mpv_event &event);
    void checkEnd();
    bool atEnd() const;
    bool seekTo(int ms);
    void unloadMedia();
    void requireOpen() const;

    std::unique_ptr<TMpvSession> m_engine;
    QTimer *m_releaseTimer = nullptr;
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
    int m_loadError = 0;        // why the engine ended the file it was loading
    qint64 m_startedEntry = -1; // the file the engine began loading last
    qint64 m_closingEntry = -1; // the file being closed, until the engine has ended it
};
