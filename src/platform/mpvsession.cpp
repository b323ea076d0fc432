/*
 * Runs the media engine as a child process and talks to it over a socket pair. Each request that
 * expects a reply puts an entry in m_pending, and replies are matched to the entries purely by
 * order, so an entry must be queued for such a message before anything more is read. Blocking
 * calls read the socket until their own reply has come; the overloads taking an Answer return at
 * once. Their answers and the engine's events gather in m_events and reach the handlers only from
 * drain() or waitUntil(). A dead, silent or disconnected engine ends in loseEngine(), which
 * answers what is still owed and queues a final shutdown event.
 */
#include "mpvsession.h"

#include "helperpath.h"

#include "engineprotocol.h"

#include <mpv/client.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

// POSIX leaves it to the program to declare this; the engine is started with the program's own
// environment.
extern char **environ;

using engineproto::Msg;
using engineproto::Reader;
using engineproto::Writer;

namespace {

// The engine answers a request in milliseconds; this only ends an engine that is stuck (or
// stopped).
int kReplyTimeoutMs = 20000;
// How long an engine asked to end may take before it is killed.
constexpr int kEndTimeoutMs = 3000;

constexpr const char *kHelperName = "velloren-engine";

// The engine's executable (see findHelper).
QString helperPath()
{
    return findHelper(kHelperName, VELLOREN_ENGINE_BUILD_RELATIVE);
}

// The quietest level of engine messages the category shows now: the engine leaves the others
// unsent.
const char *logLevel()
{
    if (lcEngine().isDebugEnabled())
        return "v";
    if (lcEngine().isInfoEnabled())
        return "info";
    return "warn";
}

// Writes one engine message to the log category, as "[prefix] text" or as the bare text without a
// prefix. Trimming takes off the line end the text may carry. Both parts go in with one arg()
// call, so a "%2" inside the prefix is not taken for a placeholder.
void logMessage(int level, const QByteArray &prefix, const QByteArray &text)
{
    const QString line = prefix.isEmpty()
                             ? QString::fromUtf8(text).trimmed()
                             : QStringLiteral("[%1] %2").arg(QString::fromUtf8(prefix),
                                                             QString::fromUtf8(text).trimmed());
    switch (level) {
    case MPV_LOG_LEVEL_FATAL:
    case MPV_LOG_LEVEL_ERROR:
        qCCritical(lcEngine).noquote() << line;
        break;
    case MPV_LOG_LEVEL_WARN:
        qCWarning(lcEngine).noquote() << line;
        break;
    case MPV_LOG_LEVEL_INFO:
        qCInfo(lcEngine).noquote() << line;
        break;
    default:
        qCDebug(lcEngine).noquote() << line;
        break;
    }
}

// The length is passed along, so a zero byte inside the text does not cut it short.
QByteArray bytes(const std::string &text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Waits up to `ms` for the process to end and reaps it; its wait status, or nothing.
std::optional<int> reap(pid_t pid, int ms)
{
    // With 0 the process is looked at once; with -1 the deadline never expires and the call
    // returns only when the process has ended or cannot be waited for.
    const QDeadlineTimer deadline(ms);
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        // A failure other than an interruption, such as no such child, also gives nothing: the
        // caller can't tell it from a process that still runs.
        if (done == pid || (done < 0 && errno != EINTR))
            return done == pid ? std::optional<int>(status) : std::nullopt;
        if (deadline.hasExpired())
            return std::nullopt;
        // waitpid has no time limit of its own, so the process is polled every 2 ms.
        const timespec step{0, 2 * 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
}

// Whether the process is stopped (by SIGSTOP or a debugger): it reads nothing until it goes on.
bool stopped(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // The line reads like "1234 (name) T 1 ...". The name may itself hold spaces and parentheses,
    // so the last ')' is looked for; the state letter stands two characters after it. 'T' is
    // stopped by a signal, 't' by a tracer.
    const qsizetype end = text.lastIndexOf(')');
    return end > 0 && end + 2 < text.size() && (text[end + 2] == 'T' || text[end + 2] == 't');
}

// The engine's texts for its error codes (libmpv's own words), shown in the user's language. A
// text not listed (another libmpv) is shown as the engine gives it.
constexpr const char *kEngineTexts[] = {
    QT_TRANSLATE_NOOP("TMpvSession", "event queue full"),
    QT_TRANSLATE_NOOP("TMpvSession", "memory allocation failed"),
    QT_TRANSLATE_NOOP("TMpvSession", "core not uninitialized"),
    QT_TRANSLATE_NOOP("TMpvSession", "invalid parameter"),
    QT_TRANSLATE_NOOP("TMpvSession", "option not found"),
    QT_TRANSLATE_NOOP("TMpvSession", "unsupported format for accessing option"),
    QT_TRANSLATE_NOOP("TMpvSession", "error setting option"),
    QT_TRANSLATE_NOOP("TMpvSession", "property not found"),
    QT_TRANSLATE_NOOP("TMpvSession", "unsupported format for accessing property"),
    QT_TRANSLATE_NOOP("TMpvSession", "property unavailable"),
    QT_TRANSLATE_NOOP("TMpvSession", "error accessing property"),
    QT_TRANSLATE_NOOP("TMpvSession", "error running command"),
    QT_TRANSLATE_NOOP("TMpvSession", "loading failed"),
    QT_TRANSLATE_NOOP("TMpvSession", "audio output initialization failed"),
    QT_TRANSLATE_NOOP("TMpvSession", "video output initialization failed"),
    QT_TRANSLATE_NOOP("TMpvSession", "no audio or video data played"),
    QT_TRANSLATE_NOOP("TMpvSession", "unrecognized file format"),
    QT_TRANSLATE_NOOP("TMpvSession", "not supported"),
    QT_TRANSLATE_NOOP("TMpvSession", "operation not implemented"),
    QT_TRANSLATE_NOOP("TMpvSession", "something happened"),
};

} // namespace

// The limit is shared by all sessions of the program. A watchdog already running keeps its old
// time until watch() starts it again.
void TMpvSession::SetAnswerTimeout(int ms)
{
    kReplyTimeoutMs = ms;
}

QString TMpvSession::errorText(int error) const
{
    // The loss is this class's own code, not one of the engine's, so its text comes from
    // loseEngine() or the refused start rather than from the table.
    if (error == kEngineLost)
        return m_lostText;
    // The table is filled by the engine's ErrorTexts message; before that has been read, every
    // code but the loss gives the unknown text.
    const QString text = m_errorTexts.value(error);
    if (error >= 0 || text.isEmpty() || text == QLatin1String("unknown error"))
        return QCoreApplication::translate("TMpvSession", "Unknown error code");
    for (const char *known : kEngineTexts)
        if (text == QLatin1String(known))
            return QCoreApplication::translate("TMpvSession", known);
    return text;
}

// Starts the process and sends it the Start message, but queues no entry for the reply. The caller
// has to add one, as start() and launch() do, before anything is received, or the reply would be
// dropped as not asked for. Null, with the reason in `error`, when the process could not be
// started.
std::unique_ptr<TMpvSession> TMpvSession::spawn(const QList<TMpvOption> &options, QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return nullptr;
    };
    const QString helper = helperPath();
    if (helper.isEmpty())
        return fail(
            QCoreApplication::translate("TMpvSession", "The media engine (%1) is not installed")
                .arg(QLatin1String(kHelperName)));
    int sockets[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile. A copy of either end
    // held elsewhere would keep the other side from noticing that the connection has closed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The engine's end becomes its descriptor 3, without the close-on-exec flag; a socket that
    // is 3 already gets another number first, since dup2 onto itself keeps the flag.
    if (sockets[1] == engineproto::kChildFd) {
        // With 3 as the engine's descriptor, the lowest free number from 4 up is taken. dup2 from
        // there to 3 then makes a copy without the flag.
        const int moved = ::fcntl(sockets[1], F_DUPFD_CLOEXEC, engineproto::kChildFd + 1);
        ::close(sockets[1]);
        sockets[1] = moved;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], engineproto::kChildFd);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    // Nothing else of the program's reaches the engine, close-on-exec or not.
    posix_spawn_file_actions_addclosefrom_np(&actions, engineproto::kChildFd + 1);
#endif
    // The engine starts with no signal blocked, whatever this thread blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    // Both strings are kept in variables because argv points into them until posix_spawn has
    // returned.
    const QByteArray path = QFile::encodeName(helper);
    const QByteArray parent = QByteArray::number(qint64(::getpid()));
    char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>(parent.constData()),
                    nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno, which is why the message
    // below is made from `spawned`.
    const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    // The program's copy of the engine's end is closed as well, whether the start worked or not:
    // while it stayed open, the program would never read an end of the connection when the engine
    // dies.
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (spawned != 0) {
        ::close(sockets[0]);
        return fail(
            QCoreApplication::translate("TMpvSession", "The media engine could not be started: %1")
                .arg(QString::fromLocal8Bit(std::strerror(spawned))));
    }
    ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
    // Owned from here on: every way out ends the engine.
    std::unique_ptr<TMpvSession> session(new TMpvSession(pid, sockets[0]));

    // The order of the fields is the protocol: the log level, the number of options, then name,
    // value and the required mark of each option.
    Writer message(Msg::Start);
    message.str(logLevel());
    message.put(quint32(options.size()));
    for (const TMpvOption &option : options)
        message.str(option.name.constData(), size_t(option.name.size()))
            .str(option.value.constData(), size_t(option.value.size()))
            .put(quint8(option.required));
    session->post(message);
    session->m_notifier =
        std::make_unique<QSocketNotifier>(session->m_socket, QSocketNotifier::Read);
    // The plain pointer holds because the session owns the notifier and its destructor drops it
    // first. Nothing is read here before the caller is back in the event loop, so the entry for
    // the reply is in place by then.
    QObject::connect(session->m_notifier.get(), &QSocketNotifier::activated,
                     [self = session.get()] { self->receive(0); });
    return session;
}

// Blocks until the engine has answered the Start message. On a refusal, a loss or a timeout the
// session is destroyed on return, which also ends the process, and the caller gets null with the
// reason.
std::unique_ptr<TMpvSession> TMpvSession::start(const QList<TMpvOption> &options, QString *error)
{
    std::unique_ptr<TMpvSession> session = spawn(options, error);
    if (!session)
        return nullptr;
    // The start's answer, waited for as any other.
    session->m_pending.push_back({Pending::Wait, {}, {}, false});
    session->watch();
    QDeadlineTimer deadline(kReplyTimeoutMs);
    // No event loop runs here, so the watchdog cannot fire and the loop keeps a deadline of its
    // own.
    while (!session->m_reply && !session->m_lost) {
        if (deadline.hasExpired()) {
            session->loseEngine(QCoreApplication::translate("TMpvSession", "no answer in %1 s")
                                    .arg(kReplyTimeoutMs / 1000),
                                true);
            break;
        }
        session->receive(int(qMin<qint64>(deadline.remainingTime(), 1000)));
    }
    // No reply at this point means the engine was lost, and m_lostText holds the reason.
    const Reply reply = session->m_reply.value_or(Reply{kEngineLost, 0, 0, {}});
    session->m_reply.reset();
    if (reply.error < 0) {
        if (reply.error != kEngineLost)
            qCWarning(lcEngine).noquote()
                << "The engine did not start:" << QString::fromUtf8(reply.text);
        if (error)
            *error =
                reply.error == kEngineLost ? session->m_lostText : QString::fromUtf8(reply.text);
        return nullptr;
    }
    return session;
}

// Returns without waiting for the engine's answer. Requests may be sent right away, since their
// replies follow that of the start. A refused start shows up later as a lost engine: open requests
// are answered with kEngineLost and a shutdown event follows.
std::unique_ptr<TMpvSession> TMpvSession::launch(const QList<TMpvOption> &options, QString *error)
{
    std::unique_ptr<TMpvSession> session = spawn(options, error);
    if (session) {
        session->m_pending.push_back({Pending::Start, {}, {}, false});
        session->watch();
    }
    return session;
}

// Takes over the process and the socket; the destructor closes the one and reaps the other.
TMpvSession::TMpvSession(pid_t pid, int socket)
    : m_pid(pid)
    , m_socket(socket)
    , m_receiver(std::make_unique<engineproto::Receiver>())
    , m_watchdog(std::make_unique<QTimer>())
{
    m_watchdog->setSingleShot(true);
    QObject::connect(m_watchdog.get(), &QTimer::timeout, [this] {
        loseEngine(QCoreApplication::translate("TMpvSession", "no answer in %1 s")
                       .arg(kReplyTimeoutMs / 1000),
                   true);
    });
}

// The watchdog runs while a request waits for its answer, from the last sign of the engine.
void TMpvSession::watch()
{
    // After a loss nothing more is expected, so entries queued later do not start the timer again.
    if (m_pending.empty() || m_lost)
        m_watchdog->stop();
    else
        m_watchdog->start(kReplyTimeoutMs);
}

TMpvSession::~TMpvSession()
{
    // The notifier and the timer call back into this object, so they go before anything else is
    // taken down.
    m_notifier.reset();
    m_watchdog.reset();
    // The engine ends when its socket closes; one that does not is killed, and one that cannot
    // read it (stopped, or silent on a request) at once.
    ::close(m_socket);
    // m_pid is 0 once the process has been reaped. Its number may then belong to another process,
    // so no signal may be sent to it any more.
    if (m_pid > 0 && (!m_pending.empty() || stopped(m_pid)))
        ::kill(m_pid, SIGKILL);
    if (m_pid > 0 && !reap(m_pid, kEndTimeoutMs)) {
        qCWarning(lcEngine, "The engine did not end in time; it is killed");
        ::kill(m_pid, SIGKILL);
        // Waits without a limit: SIGKILL cannot be ignored, and an unreaped child would stay
        // behind as a zombie.
        reap(m_pid, -1);
    }
}

// Turns the session into a lost one, for good; later calls change nothing. `silent` means the
// engine is there but does not answer, so it is killed first; otherwise its connection failed and
// its exit status is looked for to tell a crash from an exit.
void TMpvSession::loseEngine(const QString &why, bool silent)
{
    if (m_lost)
        return;
    // Set before anything else, so that what runs from here on, such as the wakeup, already finds
    // the session lost and neither reads nor sends.
    m_lost = true;
    // There is no notifier yet when sending the Start message fails in spawn(). A live one has to
    // be turned off, as a closed socket stays readable and would fire without end.
    if (m_notifier)
        m_notifier->setEnabled(false);
    m_watchdog->stop();
    // How it ended, when it has; one that hangs is killed, and reaped with the session.
    m_timedOut = silent;
    if (silent)
        ::kill(m_pid, SIGKILL);
    // A dying engine's socket can close a moment before the process can be reaped, hence the 200
    // ms. After a kill a single look is enough, because the destructor reaps what is left.
    const std::optional<int> status = silent ? reap(m_pid, 0) : reap(m_pid, 200);
    if (silent || !status) {
        if (!status)
            ::kill(m_pid, SIGKILL);
        else
            m_pid = 0; // reaped
        m_lostText =
            QCoreApplication::translate("TMpvSession", "The media engine stopped answering (%1)")
                .arg(why);
        return finishLoss();
    }
    m_pid = 0; // reaped
    // An engine ended by SIGSEGV is reported as crashed with the signal's name; one that called
    // exit(3) is reported with exit code 3.
    if (WIFSIGNALED(*status))
        m_lostText = QCoreApplication::translate("TMpvSession", "The media engine crashed (%1)")
                         .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(*status))));
    else
        m_lostText = QCoreApplication::translate(
                         "TMpvSession", "The media engine ended unexpectedly (exit code %1)")
                         .arg(WEXITSTATUS(*status));
    finishLoss();
}

void TMpvSession::finishLoss()
{
    qCCritical(lcEngine).noquote() << m_lostText;
    // What was asked and not answered is answered as lost, before the end itself.
    for (Pending &pending : m_pending) {
        // Only requests with an answer function need this. A blocking request sees m_lost in its
        // own loop and makes up the lost reply itself.
        if (pending.kind == Pending::Later && pending.answer) {
            Event event;
            event.answer = std::move(pending.answer);
            event.reply = Reply{kEngineLost, 0, 0, {}};
            m_events.push_back(std::move(event));
        }
    }
    m_pending.clear();
    Event shutdown;
    shutdown.id = MPV_EVENT_SHUTDOWN;
    // Queued last, so each waiting answer is called before the handler hears of the shutdown.
    m_events.push_back(shutdown);
    // Found out by a request as well as by the event loop: the event is handled either way.
    if (m_wakeup)
        m_wakeup();
}

// Sends one message, with any descriptors that go along. A failed send is a lost engine; callers
// may ignore the result, since finishLoss() has by then answered the entries they queued.
bool TMpvSession::post(Writer &message, const std::vector<int> &fds)
{
    if (m_lost)
        return false;
    if (!engineproto::send(m_socket, message.bytes(), fds)) {
        loseEngine(QCoreApplication::translate("TMpvSession", "its connection broke"));
        return false;
    }
    return true;
}

// Sends a message and reads until its reply has come. Replies to earlier requests arrive first and
// are only queued as events, so no answer function or event handler runs inside this call. `what`
// and `name` serve the warning on a refusal; with a null `what` the caller reports it or lets it
// pass.
TMpvSession::Reply TMpvSession::request(Writer &message, const char *what, const QByteArray &name)
{
    m_reply.reset();
    m_pending.push_back({Pending::Wait, {}, {}, false});
    watch();
    if (post(message)) {
        // Unlike the watchdog, this deadline is not extended by other messages: an engine that
        // keeps sending events but never the reply is still given up.
        const QDeadlineTimer deadline(kReplyTimeoutMs);
        while (!m_reply && !m_lost) {
            if (deadline.hasExpired()) {
                loseEngine(QCoreApplication::translate("TMpvSession", "no answer in %1 s")
                               .arg(kReplyTimeoutMs / 1000),
                           true);
                break;
            }
            // Waits in slices of at most a second, so the deadline and the loss are looked at
            // again in between.
            receive(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
    }
    Reply reply = m_reply.value_or(Reply{kEngineLost, 0, 0, {}});
    m_reply.reset();
    if (reply.error < 0 && what && reply.error != kEngineLost)
        qCWarning(lcEngine, "The engine refused the %s %s: %s", what, name.constData(),
                  qUtf8Printable(errorText(reply.error)));
    return reply;
}

// Sends a message and returns; the answer is called later from the event queue, never from within
// this call, even when the engine is already lost.
void TMpvSession::ask(Writer &message, Pending pending)
{
    if (m_lost) {
        // Answered as lost, in order with what is waiting.
        if (pending.answer) {
            Event event;
            event.answer = std::move(pending.answer);
            event.reply = Reply{kEngineLost, 0, 0, {}};
            m_events.push_back(std::move(event));
            if (m_wakeup)
                m_wakeup();
        }
        return;
    }
    // Queued before sending: if the send fails, finishLoss() finds the entry and answers it as
    // lost.
    m_pending.push_back(std::move(pending));
    watch();
    post(message);
}

// Reads and handles all that has arrived. If there was nothing, it waits up to `ms` for something;
// with 0 it never waits.
void TMpvSession::receive(int ms)
{
    if (m_lost)
        return;
    // Events read here, whoever reads (the socket's notifier, a request awaiting its answer, a
    // wait), wake the drain: the socket they came through has nothing left to wake it.
    const size_t queued = m_events.size();
    // After a loss finishLoss() has already called the wakeup, so it is not called a second time
    // here.
    const auto wakeForNews = qScopeGuard([this, queued] {
        if (m_wakeup && !m_lost && m_events.size() > queued)
            m_wakeup();
    });
    bool any = false;
    for (;;) {
        const auto read = m_receiver->fill(m_socket);
        std::string body;
        while (m_receiver->next(body))
            handleMessage(body);
        // Looked at only after the complete messages have been handled, so what the engine sent
        // just before it ended, such as the reason for a refused start, still counts.
        if (read == engineproto::Receiver::Read::Closed || m_receiver->broken) {
            loseEngine(QCoreApplication::translate("TMpvSession", "its connection broke"));
            return;
        }
        if (read == engineproto::Receiver::Read::Some) {
            any = true;
            // A sign of life: the engine is given the full time again for what it still owes.
            watch();
            continue;
        }
        if (any || ms <= 0)
            return;
        pollfd wait{m_socket, POLLIN, 0};
        // An interrupted or failed poll simply returns; the callers that wait check their
        // deadlines and come back.
        if (::poll(&wait, 1, ms) <= 0)
            return;
        // One more round reads what poll announced; without this, a round that found nothing would
        // wait the full time again.
        ms = 0;
    }
}

// Fields must be read in the order the engine writes them, as the protocol carries no names.
// Replies go to the oldest entry of m_pending, events into the queue; log lines, frames and error
// texts are dealt with on the spot.
void TMpvSession::handleMessage(const std::string &body)
{
    Reader in(body.data(), body.size());
    switch (in.type()) {
    case Msg::Reply: {
        Reply reply;
        reply.error = in.get<qint32>();
        reply.number = in.get<qint64>();
        reply.real = in.get<double>();
        reply.text = bytes(in.str());
        if (m_pending.empty())
            break; // not asked for: a broken engine
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        // Gives the next open request the full time, or stops the watchdog when none is left.
        watch();
        switch (pending.kind) {
        case Pending::Wait:
            m_reply = reply;
            break;
        case Pending::Start:
            if (reply.error < 0) {
                qCWarning(lcEngine).noquote()
                    << "The engine did not start:" << QString::fromUtf8(reply.text);
                // loseEngine() is passed by here because the engine gave its own reason, which
                // must not be replaced by a text about its exit. m_pid stays set, so the
                // destructor still reaps the process.
                m_lost = true;
                m_watchdog->stop();
                if (m_notifier)
                    m_notifier->setEnabled(false);
                m_lostText = QString::fromUtf8(reply.text);
                finishLoss();
            }
            break;
        case Pending::Later:
            if (reply.error < 0 && !pending.what.isEmpty())
                qCWarning(lcEngine, "The engine refused the %s: %s", pending.what.constData(),
                          qUtf8Printable(errorText(reply.error)));
            if (pending.answer) {
                Event event;
                event.answer = std::move(pending.answer);
                event.reply = reply;
                // An answer function gets its value as a double. Unless the request was for a real
                // number, the integer field is converted: a reply of 1500 arrives as 1500.0.
                if (!pending.real)
                    event.reply.real = double(reply.number);
                m_events.push_back(std::move(event));
            }
            break;
        }
        break;
    }
    case Msg::Event: {
        Event event;
        event.id = int(in.get<quint32>());
        event.entry = in.get<qint64>();
        event.error = in.get<qint32>();
        event.reason = int(in.get<quint32>());
        event.name = bytes(in.str());
        event.flag = in.get<quint8>();
        event.number = in.get<double>();
        // Only queued, since this may run in the middle of a blocking request, where the handler
        // must not be entered.
        m_events.push_back(event);
        break;
    }
    case Msg::Log: {
        const int level = int(in.get<quint32>());
        const QByteArray prefix = bytes(in.str());
        logMessage(level, prefix, bytes(in.str()));
        break;
    }
    case Msg::Frame: {
        const quint32 generation = in.get<quint32>();
        const quint32 index = in.get<quint32>();
        // setBuffers() hands over two buffers, so only index 0 and 1 name one. The handler is
        // called directly, not through the queue, and can therefore run while a blocking request
        // waits.
        if (m_onFrame && index < 2)
            m_onFrame(generation, int(index));
        break;
    }
    case Msg::ErrorTexts: {
        const quint32 count = in.get<quint32>();
        // The count comes from the message itself; the check for a broken reader ends the loop
        // when the body is shorter than the count claims.
        for (quint32 i = 0; i < count && !in.broken(); ++i) {
            const int code = in.get<qint32>();
            m_errorTexts.insert(code, QString::fromUtf8(bytes(in.str())));
        }
        break;
    }
    default:
        break;
    }
}

bool TMpvSession::setProperty(const char *name, const char *value)
{
    Writer message(Msg::SetProperty);
    message.str(name, std::strlen(name)).str(value, std::strlen(value));
    return request(message, "property", QByteArray(name) + '=' + value).error >= 0;
}

bool TMpvSession::setFlag(const char *name, bool value)
{
    Writer message(Msg::SetFlag);
    message.str(name, std::strlen(name)).put(quint8(value));
    return request(message, "property", QByteArray(name) + (value ? "=yes" : "=no")).error >= 0;
}

std::optional<double> TMpvSession::doubleProperty(const char *name)
{
    Writer message(Msg::GetDouble);
    message.str(name, std::strlen(name));
    const Reply reply = request(message);
    return reply.error < 0 ? std::nullopt : std::optional<double>(reply.real);
}

std::optional<qint64> TMpvSession::intProperty(const char *name)
{
    Writer message(Msg::GetInt);
    message.str(name, std::strlen(name));
    const Reply reply = request(message);
    return reply.error < 0 ? std::nullopt : std::optional<qint64>(reply.number);
}

// A failed request gives false too, so the caller cannot tell it from a flag that is off.
bool TMpvSession::flag(const char *name)
{
    Writer message(Msg::GetFlag);
    message.str(name, std::strlen(name));
    const Reply reply = request(message);
    return reply.error >= 0 && reply.number != 0;
}

// `args` ends with a null pointer, as for mpv_command, and its first entry names the command.
// Returns the engine's error code; `entryId` gets the number from the reply, or -1 on failure.
int TMpvSession::command(const char *const *args, qint64 *entryId)
{
    Writer message(Msg::Command);
    quint32 count = 0;
    while (args[count])
        ++count;
    message.put(count);
    for (quint32 i = 0; i < count; ++i)
        message.str(args[i], std::strlen(args[i]));
    const Reply reply = request(message);
    if (reply.error < 0 && reply.error != kEngineLost)
        qCWarning(lcEngine, "The engine's command %s failed: %s", args[0],
                  qUtf8Printable(errorText(reply.error)));
    if (entryId)
        *entryId = reply.error < 0 ? -1 : reply.number;
    return reply.error;
}

void TMpvSession::observeFlag(const char *name)
{
    Writer message(Msg::Observe);
    message.str(name, std::strlen(name));
    const Reply reply = request(message);
    if (reply.error < 0)
        qCWarning(lcEngine, "The engine does not report %s: %s", name,
                  qUtf8Printable(errorText(reply.error)));
}

// The overloads with an Answer mirror the blocking calls above but go through ask(). The text in
// the entry names the request in the warning logged when the engine refuses it.
void TMpvSession::setProperty(const char *name, const char *value, Answer done)
{
    Writer message(Msg::SetProperty);
    message.str(name, std::strlen(name)).str(value, std::strlen(value));
    ask(message, {Pending::Later, std::move(done), "property " + QByteArray(name) + '=' + value});
}

void TMpvSession::setFlag(const char *name, bool value, Answer done)
{
    Writer message(Msg::SetFlag);
    message.str(name, std::strlen(name)).put(quint8(value));
    ask(message, {Pending::Later, std::move(done),
                  "property " + QByteArray(name) + (value ? "=yes" : "=no")});
}

void TMpvSession::doubleProperty(const char *name, Answer done)
{
    Writer message(Msg::GetDouble);
    message.str(name, std::strlen(name));
    // The last field marks the reply's real number as the value; intProperty() leaves it out and
    // gets the integer one.
    ask(message, {Pending::Later, std::move(done), {}, true});
}

void TMpvSession::intProperty(const char *name, Answer done)
{
    Writer message(Msg::GetInt);
    message.str(name, std::strlen(name));
    ask(message, {Pending::Later, std::move(done), {}});
}

void TMpvSession::command(const char *const *args, Answer done)
{
    Writer message(Msg::Command);
    quint32 count = 0;
    while (args[count])
        ++count;
    message.put(count);
    for (quint32 i = 0; i < count; ++i)
        message.str(args[i], std::strlen(args[i]));
    ask(message, {Pending::Later, std::move(done), "command " + QByteArray(args[0])});
}

void TMpvSession::observeFlag(const char *name, Answer done)
{
    Writer message(Msg::Observe);
    message.str(name, std::strlen(name));
    ask(message, {Pending::Later, std::move(done), "report of " + QByteArray(name)});
}

void TMpvSession::observeNumber(const char *name)
{
    Writer message(Msg::ObserveNumber);
    message.str(name, std::strlen(name));
    // A change event carries only the property's name, so handle() looks here to tell a number
    // from a flag. The name is entered before the request goes out, so the first report is already
    // read as a number.
    m_numbers.insert(QByteArray(name));
    ask(message, {Pending::Later, {}, "report of " + QByteArray(name)});
}

void TMpvSession::attachVideo(Answer done)
{
    Writer message(Msg::AttachVideo);
    ask(message, {Pending::Later, std::move(done), "video output libmpv"});
}

void TMpvSession::SetEventHandler(std::function<void(const mpv_event &)> handler)
{
    m_onEvent = std::move(handler);
}

// Called when events were queued, also from inside a blocking request or ask(). It is the signal
// that drain() has something to do.
void TMpvSession::SetWakeup(std::function<void()> wakeup)
{
    m_wakeup = std::move(wakeup);
}

void TMpvSession::SetFrameHandler(std::function<void(quint32, int)> handler)
{
    m_onFrame = std::move(handler);
}

// Delivers one queued entry: an answer goes to its own function, anything else to the event
// handler. The structures built for the handler live on this stack frame, so the pointers in the
// event are valid only during the call.
void TMpvSession::handle(const Event &event)
{
    if (event.answer) {
        event.answer(event.reply.error, event.reply.real);
        return;
    }
    if (!m_onEvent)
        return;
    // The event as the engine's own structures describe it.
    mpv_event out{};
    out.event_id = mpv_event_id(event.id);
    mpv_event_start_file start{};
    mpv_event_end_file end{};
    mpv_event_property property{};
    // libmpv describes a flag as an int, so the byte from the message is widened for the handler
    // to read it through the pointer.
    int flag = event.flag;
    double number = event.number;
    switch (event.id) {
    case MPV_EVENT_START_FILE:
        start.playlist_entry_id = event.entry;
        out.data = &start;
        break;
    case MPV_EVENT_END_FILE:
        end.playlist_entry_id = event.entry;
        end.error = event.error;
        end.reason = mpv_end_file_reason(event.reason);
        out.data = &end;
        break;
    case MPV_EVENT_PROPERTY_CHANGE:
        property.name = event.name.constData();
        if (m_numbers.contains(event.name)) {
            // For a number the flag says whether there is a value at all; without one the handler
            // gets MPV_FORMAT_NONE and no data, as libmpv reports an unavailable property.
            property.format = event.flag ? MPV_FORMAT_DOUBLE : MPV_FORMAT_NONE;
            property.data = event.flag ? &number : nullptr;
        } else {
            property.format = MPV_FORMAT_FLAG;
            property.data = &flag;
        }
        out.data = &property;
        break;
    default:
        break;
    }
    m_onEvent(out);
}

void TMpvSession::drain()
{
    receive(0);
    while (!m_events.empty()) {
        // Taken out of the queue before it is handled, because a handler may make requests that
        // queue further events. The loop delivers those as well before it ends.
        const Event event = std::move(m_events.front());
        m_events.pop_front();
        handle(event);
    }
}

// Handles events one at a time until `done` holds and looks at it again after each, so events
// behind the deciding one stay queued. False when the time is up or the engine is lost, but only
// after the events already queued have been handled, the shutdown among them.
bool TMpvSession::waitUntil(const std::function<bool()> &done, QDeadlineTimer deadline)
{
    while (!done()) {
        if (!m_events.empty()) {
            const Event event = std::move(m_events.front());
            m_events.pop_front();
            handle(event);
            continue;
        }
        if (m_lost || deadline.hasExpired())
            return false;
        // The watchdog's time runs out here as in the event loop.
        const int silence = m_watchdog->isActive() ? m_watchdog->remainingTime() : -1;
        if (silence == 0) {
            loseEngine(QCoreApplication::translate("TMpvSession", "no answer in %1 s")
                           .arg(kReplyTimeoutMs / 1000),
                       true);
            continue;
        }
        const qint64 left = deadline.remainingTime();
        // A deadline without end reports -1 and is waited for in steps of a second. With 5000 ms
        // left and 300 ms until the watchdog's limit, the wait is first cut to 1000 and then to
        // 300.
        int wait = left < 0 ? 1000 : int(qMin<qint64>(left, 1000));
        if (silence > 0)
            wait = qMin(wait, silence);
        receive(wait);
    }
    return true;
}

bool TMpvSession::attachVideo()
{
    Writer message(Msg::AttachVideo);
    return request(message, "video output", "libmpv").error >= 0;
}

// Nobody waits for the outcome and a refusal is not logged, but the entry is still needed to keep
// the replies in step with the requests.
void TMpvSession::detachVideo()
{
    Writer message(Msg::DetachVideo);
    ask(message, {Pending::Later, {}, {}});
}

// Takes over both descriptors: they are closed here whether or not the message went out, so the
// caller must not use them afterwards. No entry is queued, so the engine must not reply to this
// message, or the reply would be taken for that of the oldest open request.
void TMpvSession::setBuffers(quint32 generation, QSize size, qint64 stride, int fd0, int fd1)
{
    Writer message(Msg::Buffers);
    message.put(generation).put(qint32(size.width())).put(qint32(size.height())).put(stride);
    post(message, {fd0, fd1});
    ::close(fd0);
    ::close(fd1);
}

// Names the generation of buffers by the number given to setBuffers(). As there, no reply is
// expected.
void TMpvSession::shown(quint32 generation)
{
    Writer message(Msg::Shown);
    message.put(generation);
    post(message);
}
