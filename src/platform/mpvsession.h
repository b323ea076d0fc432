#pragma once

#include "core/logging.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
#include <QSize>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

struct mpv_event;
class QSocketNotifier;
class QTimer;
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
// libmpv), started with its options by start() or launch() and ended with the session, which
// reaps it. The engine's memory, threads and libraries all go with that process; a crash of the
// engine ends only the process. Every call that can fail checks the engine's answer and logs a
// refusal with its name and the engine's reason.
//
// Requests come in two kinds. The plain calls wait for the engine's answer (up to 20 s); the
// calls given a handler, and launch(), only send, and the answer is handed to the handler later,
// in order with the events, from drain(). The program's window uses only the second kind, so
// that it never waits on the engine: an engine that leaves a request unanswered for 20 s (stopped
// or hung) is ended and reported as lost all the same. Events and answers are handed over on the
// program's thread only: by drain() and while waitUntil() blocks; the engine's log messages go
// to lcEngine instead. Once the engine process is gone (lost()), every call fails with
// kEngineLost and the event handler gets one MPV_EVENT_SHUTDOWN.
class TMpvSession
{
public:
    // The error code of every call once the engine process is gone.
    static constexpr int kEngineLost = -1000;
    // An answer: the engine's error code (negative on failure) and the number asked for.
    using Answer = std::function<void(int error, double number)>;

    // Starts an engine process with these options and waits until it has started; null with the
    // reason in `error` when that fails.
    static std::unique_ptr<TMpvSession> start(const QList<TMpvOption> &options, QString *error);
    // Starts an engine process with these options without waiting for it: null with the reason
    // when the process cannot be started; an engine that then refuses to start is lost, with the
    // reason as errorText(kEngineLost).
    static std::unique_ptr<TMpvSession> launch(const QList<TMpvOption> &options, QString *error);
    ~TMpvSession();
    TMpvSession(const TMpvSession &) = delete;
    TMpvSession &operator=(const TMpvSession &) = delete;

    // The engine's text for an error code.
    QString errorText(int error) const;
    // Whether the engine process has ended (crashed, killed, or ended for not answering).
    bool lost() const { return m_lost; }
    // Whether it was ended for not answering in time.
    bool timedOut() const { return m_timedOut; }
    // Test seam: how long the engine may leave a request unanswered (20 s).
    static void SetAnswerTimeout(int ms);
    pid_t processId() const { return m_pid; }
    // Whether every request sent has been answered.
    bool answered() const { return m_pending.empty(); }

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

    // The same without waiting: the answer goes to `done` (when given) from drain(). A command's
    // number is the id of a file loaded.
    void setProperty(const char *name, const char *value, Answer done);
    void setFlag(const char *name, bool value, Answer done);
    void doubleProperty(const char *name, Answer done);
    void intProperty(const char *name, Answer done);
    void command(const char *const *args, Answer done);
    void observeFlag(const char *name, Answer done);
    // Reports changes of a number property as events (MPV_FORMAT_DOUBLE; without a value:
    // MPV_FORMAT_NONE).
    void observeNumber(const char *name);

    void SetEventHandler(std::function<void(const mpv_event &)> handler);
    // Called on the program's thread whenever events wait, from the event loop.
    void SetWakeup(std::function<void()> wakeup);
    // Handles every event and answer waiting now, without waiting for more.
    void drain();
    // Handles events as they come until done() holds or the deadline passes; whether done()
    // holds.
    bool waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline);

    // Video: the engine draws each frame into one of two shared buffers and says which; the
    // program takes it and says so with shown(), and the engine draws the next into the other.
    bool attachVideo();
    // The same without waiting: a refusal goes to `done`.
    void attachVideo(Answer done);
    // Not waited for.
    void detachVideo();
    // Hands the engine two memfds of `stride` * `height` bytes to draw into (the session
    // closes them); frames drawn into earlier buffers are not reported any more.
    void setBuffers(quint32 generation, QSize size, qint64 stride, int fd0, int fd1);
    void shown(quint32 generation);
    void SetFrameHandler(std::function<void(quint32 generation, int index)> handler);

private:
    struct Reply
    {
        int error = 0;
        qint64 number = 0;
        double real = 0;
        QByteArray text;
    };
    // An event, or an answer to a request sent without waiting.
    struct Event
    {
        int id = 0;
        qint64 entry = -1;
        int error = 0;
        int reason = 0;
        QByteArray name;
        bool flag = false;
        double number = 0;
        Answer answer; // set for an answer
        Reply reply;
    };
    // A request sent and not answered yet: answered to a waiting call, to a handler, or
    // (launch's start) by the session itself.
    struct Pending
    {
        enum Kind { Wait, Later, Start } kind = Later;
        Answer answer;
        QByteArray what;   // for the log of a refusal: "property vo=null"
        bool real = false; // the answer's number is the real one
    };

    TMpvSession(pid_t pid, int socket);
    // Starts the process and sends it the options to start with.
    static std::unique_ptr<TMpvSession> spawn(const QList<TMpvOption> &options, QString *error);
    // Sends a request and waits for its reply; a failed one when the engine is gone.
    Reply request(engineproto::Writer &message, const char *what = nullptr,
                  const QByteArray &name = {});
    // Sends a request whose answer goes to `pending`.
    void ask(engineproto::Writer &message, Pending pending);
    bool post(engineproto::Writer &message, const std::vector<int> &fds = {});
    // Reads what the engine has sent; frames are taken at once, events queued and the drain
    // woken for them. Waits up to `ms` for something to come when nothing has (0: does not wait).
    void receive(int ms);
    void handleMessage(const std::string &body);
    // `silent`: the engine did not answer in time, and is killed at once.
    void loseEngine(const QString &why, bool silent = false);
    void finishLoss();
    void handle(const Event &event);
    void watch();

    pid_t m_pid;
    int m_socket;
    std::unique_ptr<engineproto::Receiver> m_receiver;
    std::unique_ptr<QSocketNotifier> m_notifier;
    // Ends an engine that leaves a request unanswered for too long.
    std::unique_ptr<QTimer> m_watchdog;
    bool m_lost = false;
    bool m_timedOut = false;
    QString m_lostText;
    std::optional<Reply> m_reply;
    std::deque<Pending> m_pending;
    std::deque<Event> m_events;
    QHash<int, QString> m_errorTexts;
    QSet<QByteArray> m_numbers; // the number properties observed
    std::function<void(const mpv_event &)> m_onEvent;
    std::function<void()> m_wakeup;
    std::function<void(quint32, int)> m_onFrame;
};
