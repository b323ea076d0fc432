#pragma once

#include "core/logging.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

struct mpv_event;
class QSocketNotifier;
namespace engineproto {
class Receiver;
class Writer;
} // namespace engineproto

// The engine's own messages, and the program's complaints about the engine, go to lcEngine
// (core/logging.h). Warnings and errors show by default;
// QT_LOGGING_RULES="velloren.engine.debug=true" shows everything the engine says, down to its
// verbose messages.

// An option given to the engine before it starts. A required option the engine refuses keeps the
// session from starting; any refusal is logged.
struct TMpvOption
{
    QByteArray name;
    QByteArray value;
    bool required = true;
};

// One running engine: a process of its own (the velloren-engine helper, which alone loads
// libmpv), started with its options by start() and ended with the session, which reaps it. The
// engine's memory, threads and libraries all go with that process; a crash of the engine ends
// only the process. Every call that can fail checks the engine's answer and logs a refusal with
// its name and the engine's reason; calls wait for the engine's answer, and an engine that does
// not answer in time is ended. Events are handed to the handler set by SetEventHandler, on the
// program's thread only: by drain() and while waitUntil() blocks; the engine's log messages go
// to lcEngine instead. Once the engine process is gone (lost()), every call fails with
// kEngineLost and the handler gets one MPV_EVENT_SHUTDOWN.
class TMpvSession
{
public:
    // The error code of every call once the engine process is gone.
    static constexpr int kEngineLost = -1000;

    // Starts an engine process with these options; null with the reason in `error` when that
    // fails.
    static std::unique_ptr<TMpvSession> start(const QList<TMpvOption> &options, QString *error);
    ~TMpvSession();
    TMpvSession(const TMpvSession &) = delete;
    TMpvSession &operator=(const TMpvSession &) = delete;

    // The engine's text for an error code.
    QString errorText(int error) const;
    // Whether the engine process has ended (crashed, killed, or ended for not answering).
    bool lost() const { return m_lost; }
    pid_t processId() const { return m_pid; }

    bool setProperty(const char *name, const char *value);
    bool setFlag(const char *name, bool value);
    std::optional<double> doubleProperty(const char *name);
    std::optional<qint64> intProperty(const char *name);
    bool flag(const char *name); // false when it cannot be read
    // Runs a command (null-terminated arguments, passed as bytes); the engine's error code,
    // logged when negative. `entryId`, when given, gets the id of a file loaded, else -1.
    int command(const char *const *args, qint64 *entryId = nullptr);
    // Reports changes of a flag property as events.
    void observeFlag(const char *name);

    void SetEventHandler(std::function<void(const mpv_event &)> handler);
    // Called on the program's thread whenever events wait, from the event loop.
    void SetWakeup(std::function<void()> wakeup);
    // Handles every event waiting now.
    void drain();
    // Handles events as they come until done() holds or the deadline passes; whether done()
    // holds.
    bool waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline);

    // Video: the engine draws each frame into one of two shared buffers and says which; the
    // program takes it and says so with shown(), and the engine draws the next into the other.
    bool attachVideo();
    void detachVideo();
    // Hands the engine two memfds of `stride` * `height` bytes to draw into (the session
    // closes them); frames drawn into earlier buffers are not reported any more.
    void setBuffers(quint32 generation, QSize size, qint64 stride, int fd0, int fd1);
    void shown(quint32 generation);
    void SetFrameHandler(std::function<void(quint32 generation, int index)> handler);

private:
    struct Event
    {
        int id = 0;
        qint64 entry = -1;
        int error = 0;
        int reason = 0;
        QByteArray name;
        bool flag = false;
    };
    struct Reply
    {
        int error = 0;
        qint64 number = 0;
        double real = 0;
        QByteArray text;
    };

    TMpvSession(pid_t pid, int socket);
    // Sends a request and waits for its reply; a failed one when the engine is gone.
    Reply request(engineproto::Writer &message, const char *what = nullptr,
                  const QByteArray &name = {});
    bool post(engineproto::Writer &message, const std::vector<int> &fds = {});
    // Reads what the engine has sent; frames are taken at once, events queued and the drain
    // woken for them. Waits up to `ms` for something to come when nothing has (0: does not wait).
    void receive(int ms);
    void handleMessage(const std::string &body);
    void loseEngine(const QString &why);
    void finishLoss();
    void handle(const Event &event);

    pid_t m_pid;
    int m_socket;
    std::unique_ptr<engineproto::Receiver> m_receiver;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_lost = false;
    QString m_lostText;
    std::optional<Reply> m_reply;
    std::deque<Event> m_events;
    QHash<int, QString> m_errorTexts;
    std::function<void(const mpv_event &)> m_onEvent;
    std::function<void()> m_wakeup;
    std::function<void(quint32, int)> m_onFrame;
};
