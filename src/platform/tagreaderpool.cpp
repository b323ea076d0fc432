#include "tagreaderpool.h"

#include "helperpath.h"

#include "tagprotocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unordered_map>

extern char **environ;

Q_LOGGING_CATEGORY(lcTags, "velloren.tags", QtWarningMsg)

using mediatags::FileTags;
using tagproto::Msg;

namespace {

constexpr const char *kHelperName = "velloren-tagreader";
// A helper is given more files while it has fewer than kLow left, kBatch at a time: it never
// waits for work, even while the pool's thread waits for its turn on a busy machine (64 files
// are a few milliseconds of reading), and a file put first (a row on screen) waits behind a
// hundred at most.
constexpr int kLow = 64;
// Results go to the window in batches: this many, or what came in this long.
constexpr int kDeliverCount = 512;
constexpr int kDeliverMs = 25;
// How long one file may take before its helper is ended.
constexpr int kDefaultFileLimitMs = 10000;
// A new helper's first file also waits for the helper to start and load its libraries, which on
// a busy machine takes far longer than reading a file: that much more is allowed before its first
// answer.
constexpr int kStartAllowanceMs = 5000;

std::string errnoText()
{
    return std::strerror(errno);
}

// Waits up to `ms` for the process to end and reaps it; true when it did (its wait status in
// `status`).
bool reap(pid_t pid, int ms, int *status = nullptr)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        int ended = 0;
        const pid_t done = ::waitpid(pid, &ended, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            if (status)
                *status = done == pid ? ended : 0;
            return true;
        }
        if (waited.elapsed() >= ms)
            return false;
        const timespec step{0, 1000 * 1000};
        ::nanosleep(&step, nullptr);
    }
}

} // namespace

QString TTagReaderPool::helperPath()
{
    return findHelper(kHelperName, VELLOREN_TAGREADER_BUILD_RELATIVE);
}

// Lives on the pool's thread: owns the queue, the cache and the helpers.
class TTagReaderPool::Worker : public QObject
{
public:
    Worker(TTagReaderPool *pool, int helpers)
        : m_pool(pool)
        , m_limit(helpers)
    {
    }
    ~Worker() override
    {
        while (!m_helpers.empty())
            endHelper(0, nullptr);
    }

    void start()
    {
        m_watch = new QTimer(this);
        m_watch->setInterval(100);
        connect(m_watch, &QTimer::timeout, this, &Worker::watch);
        m_flush = new QTimer(this);
        m_flush->setSingleShot(true);
        m_flush->setInterval(kDeliverMs);
        connect(m_flush, &QTimer::timeout, this, &Worker::flush);
    }

    void add(std::vector<Request> requests)
    {
        {
            QMutexLocker lock(&m_cacheLock);
            // Room for every file that may come: those kept, being read, waiting and asked for.
            m_cache.reserve(m_cache.size() + qsizetype(m_waiting.size()) + m_queue.size() +
                            qsizetype(requests.size()));
        }
        for (Request &request : requests) {
            // Only local files are read: URLs and paths of other systems are passed over.
            if (!request.path.startsWith('/')) {
                ++m_passedOver;
                continue;
            }
            m_queue.push({std::move(request.path), request.row});
        }
        dispatch();
        scheduleFlush();
    }
    void prioritize(qint64 first, qint64 last) { m_queue.prioritize(first, last); }
    void cancel()
    {
        m_passedOver += m_queue.clear();
        scheduleFlush();
    }
    void setFileLimit(int ms) { m_fileLimitMs = ms; }

    bool cached(const QByteArray &path, FileTags *tags)
    {
        struct stat info;
        if (::stat(path.constData(), &info) != 0)
            return false;
        QMutexLocker lock(&m_cacheLock);
        return m_cache.find(keyOf(path, info), tags);
    }
    void describe(const QByteArray &path)
    {
        struct stat info;
        qint64 size = -1;
        bool known = false;
        FileTags tags;
        if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)) {
            size = qint64(info.st_size);
            QMutexLocker lock(&m_cacheLock);
            known = m_cache.find(keyOf(path, info), &tags);
        }
        QMetaObject::invokeMethod(
            m_pool,
            [pool = m_pool, path, size, known, tags] {
                emit pool->fileDescribed(path, size, known, tags);
            },
            Qt::QueuedConnection);
    }
    QList<qint64> pids()
    {
        QMutexLocker lock(&m_pidLock);
        return m_pids;
    }
    CacheFigures figures()
    {
        QMutexLocker lock(&m_cacheLock);
        return {m_cache.size(), m_cache.memoryBytes(), m_cache.textBytes()};
    }

private:
    struct Reading
    {
        quint64 id = 0;
        quint64 key = 0;
        mediatags::ReadQueue::Item item;
    };
    struct Helper
    {
        pid_t pid = 0;
        int socket = -1;
        std::unique_ptr<QSocketNotifier> notifier;
        tagproto::Receiver receiver;
        std::deque<Reading> reading;
        QElapsedTimer sinceAnswer;
        bool answered = false;
    };

    static quint64 keyOf(const QByteArray &path, const struct stat &info)
    {
        return mediatags::fileKey(path, qint64(info.st_size),
                                  qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec);
    }

    void answer(const mediatags::ReadQueue::Item &item, const FileTags &tags)
    {
        m_out.append(Result{item.path, item.row, tags});
        if (m_out.size() >= kDeliverCount)
            flush();
        else
            scheduleFlush();
    }
    void scheduleFlush()
    {
        if (!m_flush->isActive())
            m_flush->start();
    }
    void flush()
    {
        m_flush->stop();
        if (m_out.isEmpty() && m_passedOver == 0)
            return;
        QMetaObject::invokeMethod(
            m_pool,
            [pool = m_pool, results = std::move(m_out), passed = m_passedOver] {
                pool->deliver(results, passed);
            },
            Qt::QueuedConnection);
        m_out = {};
        m_passedOver = 0;
    }

    // Hands waiting files to helpers that run low, starting helpers up to the limit.
    void dispatch()
    {
        while (!m_queue.isEmpty()) {
            Helper *helper = nullptr;
            for (const auto &candidate : m_helpers)
                if (int(candidate->reading.size()) < kLow &&
                    (!helper || candidate->reading.size() < helper->reading.size()))
                    helper = candidate.get();
            if (!helper && int(m_helpers.size()) < m_limit && !m_noHelper)
                helper = startHelper();
            if (!helper) {
                if (m_noHelper)
                    failAll();
                return;
            }
            feed(helper);
        }
    }

    void feed(Helper *helper)
    {
        tagproto::Writer message = tagproto::writer(Msg::Read);
        std::vector<Reading> batch;
        while (!m_queue.isEmpty() && int(batch.size()) < kBatch) {
            mediatags::ReadQueue::Item item = m_queue.take();
            struct stat info;
            if (::stat(item.path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
                FileTags missing;
                missing.state = FileTags::State::Missing;
                answer(item, missing);
                continue;
            }
            const quint64 key = keyOf(item.path, info);
            FileTags known;
            bool hit;
            {
                QMutexLocker lock(&m_cacheLock);
                hit = m_cache.find(key, &known);
            }
            if (hit) {
                answer(item, known);
                continue;
            }
            // Being read already (another entry of the same file): answered with it.
            auto waiting = m_waiting.find(key);
            if (waiting != m_waiting.end()) {
                waiting->second.push_back(std::move(item));
                continue;
            }
            m_waiting.emplace(key, std::vector<mediatags::ReadQueue::Item>());
            batch.push_back(Reading{++m_lastId, key, std::move(item)});
        }
        if (batch.empty())
            return;
        message.put(quint32(batch.size()));
        for (const Reading &reading : batch)
            message.put(quint64(reading.id))
                .str(reading.item.path.constData(), size_t(reading.item.path.size()));
        if (helper->reading.empty())
            helper->sinceAnswer.start();
        for (Reading &reading : batch)
            helper->reading.push_back(std::move(reading));
        // A helper that ended while it had nothing to do has read none of these: no culprit.
        if (!engineproto::send(helper->socket, message.bytes()))
            lose(helper, QStringLiteral("its connection broke"), false);
    }

    Helper *startHelper()
    {
        const QString path = TTagReaderPool::helperPath();
        if (path.isEmpty()) {
            qCWarning(lcTags, "The tag reader (%s) is not installed: no tags are read",
                      kHelperName);
            m_noHelper = true;
            return nullptr;
        }
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) {
            qCWarning(lcTags, "socketpair: %s", errnoText().c_str());
            m_noHelper = m_helpers.empty();
            return nullptr;
        }
        // The helper's end becomes its descriptor 3, without close-on-exec.
        if (sockets[1] == tagproto::kChildFd) {
            const int moved = ::fcntl(sockets[1], F_DUPFD_CLOEXEC, tagproto::kChildFd + 1);
            ::close(sockets[1]);
            sockets[1] = moved;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], tagproto::kChildFd);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
        posix_spawn_file_actions_addclosefrom_np(&actions, tagproto::kChildFd + 1);
#endif
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
        const QByteArray file = QFile::encodeName(path);
        const QByteArray parent = QByteArray::number(qint64(::getpid()));
        char *argv[] = {const_cast<char *>(file.constData()),
                        const_cast<char *>(parent.constData()), nullptr};
        pid_t pid = 0;
        const int spawned =
            ::posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        if (spawned != 0) {
            ::close(sockets[0]);
            qCWarning(lcTags, "The tag reader %s could not be started: %s", file.constData(),
                      std::strerror(spawned));
            m_noHelper = m_helpers.empty();
            return nullptr;
        }
        ::fcntl(sockets[0], F_SETFL, ::fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
        auto helper = std::make_unique<Helper>();
        helper->pid = pid;
        helper->socket = sockets[0];
        helper->notifier = std::make_unique<QSocketNotifier>(sockets[0], QSocketNotifier::Read);
        Helper *raw = helper.get();
        connect(helper->notifier.get(), &QSocketNotifier::activated, this,
                [this, raw] { receive(raw); });
        m_helpers.push_back(std::move(helper));
        {
            QMutexLocker lock(&m_pidLock);
            m_pids.append(qint64(pid));
        }
        if (!m_watch->isActive())
            m_watch->start();
        return raw;
    }

    // No helper can run: what waits is answered as not read (and not kept, so that a later
    // session with the reader installed reads it).
    void failAll()
    {
        while (!m_queue.isEmpty())
            answer(m_queue.take(), FileTags());
    }

    void receive(Helper *helper)
    {
        for (;;) {
            const auto read = helper->receiver.fill(helper->socket);
            std::string body;
            while (helper->receiver.next(body))
                if (!handle(helper, body))
                    return lose(helper, QStringLiteral("it answered out of turn"));
            if (read == tagproto::Receiver::Read::Closed || helper->receiver.broken)
                return lose(helper, QString());
            if (read == tagproto::Receiver::Read::None)
                break;
        }
        dispatch();
    }

    bool handle(Helper *helper, const std::string &body)
    {
        tagproto::Reader in(body.data(), body.size());
        if (Msg(in.get<quint8>()) != Msg::Result)
            return false;
        const quint64 id = in.get<quint64>();
        FileTags tags;
        tags.state = in.get<quint8>() ? FileTags::State::Read : FileTags::State::Unreadable;
        tags.durationMs = in.get<qint64>();
        tags.track = in.get<qint32>();
        const auto text = [&in] {
            const std::string bytes = in.str();
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        };
        tags.title = text();
        tags.artist = text();
        tags.album = text();
        tags.format = text();
        const QString error = text();
        if (in.broken() || helper->reading.empty() || helper->reading.front().id != id)
            return false;
        Reading reading = std::move(helper->reading.front());
        helper->reading.pop_front();
        helper->sinceAnswer.start();
        helper->answered = true;
        if (tags.state == FileTags::State::Unreadable)
            qCInfo(lcTags).noquote()
                << "Cannot read" << QString::fromLocal8Bit(reading.item.path) << ':' << error;
        finish(reading, tags);
        return true;
    }

    // One file's tags: kept, and given to every entry that asked for it.
    void finish(Reading &reading, const FileTags &tags)
    {
        {
            QMutexLocker lock(&m_cacheLock);
            m_cache.insert(reading.key, tags);
        }
        answer(reading.item, tags);
        const auto waiting = m_waiting.find(reading.key);
        if (waiting != m_waiting.end()) {
            for (const auto &item : waiting->second)
                answer(item, tags);
            m_waiting.erase(waiting);
        }
        if (m_queue.isEmpty() && m_waiting.empty())
            flush();
    }

    // The helper crashed, broke its stream or hung: it ends; the file it was reading is
    // unreadable (kept as such: it is not tried again this session), the others go back to the
    // queue's front for a new helper.
    void lose(Helper *helper, const QString &why, bool culprit = true)
    {
        QString reason = why;
        endHelper(helper, &reason);
        auto &reading = m_lostReading;
        if (!culprit) {
            qCWarning(lcTags).noquote() << "A tag reader ended:" << reason;
        } else if (!reading.empty()) {
            Reading suspect = std::move(reading.front());
            reading.pop_front();
            qCWarning(lcTags).noquote()
                << "The tag reader ended on" << QString::fromLocal8Bit(suspect.item.path) << '('
                << reason << "); the file is marked unreadable";
            finish(suspect, FileTags());
        }
        if (!reading.empty()) {
            std::vector<mediatags::ReadQueue::Item> back;
            for (Reading &other : reading) {
                back.push_back(std::move(other.item));
                const auto waiting = m_waiting.find(other.key);
                if (waiting != m_waiting.end()) {
                    for (auto &item : waiting->second)
                        back.push_back(std::move(item));
                    m_waiting.erase(waiting);
                }
            }
            reading.clear();
            m_queue.putBack(std::move(back));
        }
        dispatch();
        scheduleFlush();
    }

    // Ends a helper (the first one when `helper` is null), its unanswered files moved to
    // m_lostReading, and how it ended added to `why`.
    void endHelper(Helper *helper, QString *why)
    {
        auto at = m_helpers.begin();
        if (helper)
            while (at != m_helpers.end() && at->get() != helper)
                ++at;
        if (at == m_helpers.end())
            return;
        std::unique_ptr<Helper> ending = std::move(*at);
        m_helpers.erase(at);
        // Its notifier may be the one whose signal runs now: it goes once that is over.
        ending->notifier->setEnabled(false);
        if (why)
            ending->notifier.release()->deleteLater();
        else
            ending->notifier.reset();
        ::close(ending->socket);
        // It ends at the socket's close; one that does not (it hangs in a library) is killed.
        int status = 0;
        if (!reap(ending->pid, why ? 50 : 500, &status)) {
            ::kill(ending->pid, SIGKILL);
            reap(ending->pid, 5000);
        }
        if (why && why->isEmpty()) {
            if (WIFSIGNALED(status))
                *why = QStringLiteral("it crashed: %1")
                           .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))));
            else
                *why = QStringLiteral("it ended with exit code %1").arg(WEXITSTATUS(status));
        }
        {
            QMutexLocker lock(&m_pidLock);
            m_pids.removeOne(qint64(ending->pid));
        }
        m_lostReading = std::move(ending->reading);
    }

    // Ends helpers that have been on one file for longer than the limit.
    void watch()
    {
        for (size_t i = 0; i < m_helpers.size(); ++i) {
            Helper *helper = m_helpers[i].get();
            const int limit = m_fileLimitMs + (helper->answered ? 0 : kStartAllowanceMs);
            if (!helper->reading.empty() && helper->sinceAnswer.elapsed() > limit) {
                ::kill(helper->pid, SIGKILL);
                lose(helper, QStringLiteral("no answer in %1 s").arg(limit / 1000.0));
                return; // the list changed; the others are looked at next time
            }
        }
        if (m_helpers.empty())
            m_watch->stop();
    }

    TTagReaderPool *m_pool;
    const int m_limit;
    int m_fileLimitMs = kDefaultFileLimitMs;
    bool m_noHelper = false;
    QTimer *m_watch = nullptr;
    QTimer *m_flush = nullptr;
    std::vector<std::unique_ptr<Helper>> m_helpers;
    std::deque<Reading> m_lostReading;
    mediatags::ReadQueue m_queue;
    // Files being read, each with the other requests for the same file.
    std::unordered_map<quint64, std::vector<mediatags::ReadQueue::Item>> m_waiting;
    quint64 m_lastId = 0;
    QList<Result> m_out;
    qsizetype m_passedOver = 0;
    QMutex m_cacheLock;
    mediatags::Cache m_cache;
    QMutex m_pidLock;
    QList<qint64> m_pids;
};

TTagReaderPool::TTagReaderPool(QObject *parent, int helpers)
    : QObject(parent)
    , m_helpers(helpers > 0 ? helpers : qBound(1, QThread::idealThreadCount() / 2, 4))
{
    qRegisterMetaType<TTagReaderPool::Result>();
    m_thread.setObjectName(QStringLiteral("Tag reading"));
    m_worker = new Worker(this, m_helpers);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->start(); }, Qt::BlockingQueuedConnection);
}

TTagReaderPool::~TTagReaderPool()
{
    // The worker ends its helpers on its own thread, then the thread ends.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void TTagReaderPool::read(std::vector<Request> requests)
{
    if (requests.empty())
        return;
    m_outstanding += qsizetype(requests.size());
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, r = std::move(requests)]() mutable { w->add(std::move(r)); },
        Qt::QueuedConnection);
}

void TTagReaderPool::prioritize(qint64 first, qint64 last)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, first, last] { w->prioritize(first, last); },
        Qt::QueuedConnection);
}

void TTagReaderPool::cancel()
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { w->cancel(); }, Qt::QueuedConnection);
}

bool TTagReaderPool::cached(const QByteArray &path, mediatags::FileTags *tags) const
{
    return m_worker->cached(path, tags);
}

void TTagReaderPool::describe(const QByteArray &path)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, path] { w->describe(path); }, Qt::QueuedConnection);
}

QList<qint64> TTagReaderPool::helperPids() const
{
    return m_worker->pids();
}

void TTagReaderPool::setFileTimeLimit(int ms)
{
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, ms] { w->setFileLimit(ms); }, Qt::BlockingQueuedConnection);
}

TTagReaderPool::CacheFigures TTagReaderPool::cacheFigures() const
{
    return m_worker->figures();
}

void TTagReaderPool::deliver(const QList<Result> &results, qsizetype passedOver)
{
    m_outstanding -= results.size() + passedOver;
    if (!results.isEmpty())
        emit tagsRead(results);
    if (m_outstanding <= 0) {
        m_outstanding = 0;
        emit idle();
    }
}
