#include "singleinstance.h"

#include "core/arguments.h"
#include "core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kConnectMs = 2000;
constexpr int kTransferMs = 10000;
// Connections read at the same time; more wait in the socket's queue until one is done, so that
// a flood of idle connections holds a bounded number of descriptors.
constexpr int kMaxIncoming = 32;
// How long the listener rests when a connection cannot be taken for want of descriptors or
// memory: the socket stays readable, and taking it again at once would only spin.
constexpr int kAcceptRestMs = 250;

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The base folder for the channel: XDG_RUNTIME_DIR when it is an absolute folder of this user
// that no one else may enter, the temporary folder otherwise.
QByteArray runtimeBase(QByteArray *name)
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime.startsWith('/') && ::lstat(runtime.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        *name = "velloren";
        return runtime;
    }
    *name = "velloren-" + QByteArray::number(::geteuid());
    return QFile::encodeName(QDir::tempPath());
}

// The socket's address; false when the path is too long for one.
bool socketAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address->sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address->sun_path, path.constData(), size_t(path.size()));
    return true;
}

void setSendTimeout(int fd, int ms)
{
    const timeval wait{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

// A connection to the socket at `path`, or -1 with errno saying why: ENOENT when there is no
// socket, ECONNREFUSED when no one listens on it. A full queue of connections is waited on for
// at most kConnectMs.
int connectTo(const QByteArray &path)
{
    sockaddr_un address;
    if (!socketAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    setSendTimeout(fd, kConnectMs);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Sends the file names and closes the connection, which ends the message. Each write waits at
// most kTransferMs for the receiver to take the bytes before; false when one gives up.
bool sendPaths(int fd, const QList<QByteArray> &paths)
{
    setSendTimeout(fd, kTransferMs);
    const QByteArray message = arguments::encodeHandover(paths);
    bool sent = true;
    for (qsizetype at = 0; sent && at < message.size();) {
        const ssize_t n =
            ::send(fd, message.constData() + at, size_t(message.size() - at), MSG_NOSIGNAL);
        if (n >= 0)
            at += n;
        else if (errno != EINTR)
            sent = false;
    }
    const int error = errno;
    ::close(fd);
    errno = error;
    return sent;
}

} // namespace

// A later start's message, read as it comes until the sender closes the connection, for at most
// kTransferMs.
class TSingleInstance::Incoming : public QObject
{
public:
    Incoming(int fd, QObject *parent)
        : QObject(parent)
        , fd(fd)
        , readable(fd, QSocketNotifier::Read)
    {
        timer.setSingleShot(true);
        timer.start(kTransferMs);
    }
    ~Incoming() override
    {
        readable.setEnabled(false);
        ::close(fd);
    }

    const int fd;
    QSocketNotifier readable;
    QTimer timer;
    QByteArray data;
    bool done = false; // already passed on or dropped
};

namespace singleinstance {

QByteArray privateFolder(const QByteArray &base, const QByteArray &name, uid_t uid,
                         QString *problem)
{
    const QByteArray path = base + '/' + name;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *problem = QCoreApplication::translate("TSingleInstance", "cannot make %1: %2")
                       .arg(QFile::decodeName(path), errorText(errno));
        return {};
    }
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        *problem = QCoreApplication::translate("TSingleInstance", "cannot read %1: %2")
                       .arg(QFile::decodeName(path), errorText(errno));
        return {};
    }
    if (!S_ISDIR(st.st_mode))
        *problem = QCoreApplication::translate("TSingleInstance", "%1 is not a folder")
                       .arg(QFile::decodeName(path));
    else if (st.st_uid != uid)
        *problem = QCoreApplication::translate("TSingleInstance", "%1 belongs to another user")
                       .arg(QFile::decodeName(path));
    else if ((st.st_mode & 077) != 0)
        *problem = QCoreApplication::translate("TSingleInstance", "%1 is open to other users")
                       .arg(QFile::decodeName(path));
    else
        return path;
    return {};
}

bool handOver(const QByteArray &socketPath, const QList<QByteArray> &paths)
{
    const int fd = connectTo(socketPath);
    return fd >= 0 && sendPaths(fd, paths);
}

} // namespace singleinstance

TSingleInstance::TSingleInstance(QObject *parent)
    : QObject(parent)
{
}

TSingleInstance::~TSingleInstance()
{
    if (m_listener < 0)
        return;
    delete m_listening;
    m_listening = nullptr;
    ::close(m_listener);
    // Later starts find no socket and become the first themselves.
    ::unlink(m_socketPath.constData());
}

TSingleInstance::Role TSingleInstance::Start(const QList<QByteArray> &paths)
{
    // Alone: this start keeps its files to itself; why is logged for a user's report.
    const auto alone = [this] {
        qCWarning(lcDesktop).noquote() << "single instance:" << m_problem;
        return Role::Alone;
    };
    QByteArray name;
    const QByteArray base = runtimeBase(&name);
    const QByteArray folder = singleinstance::privateFolder(base, name, ::geteuid(), &m_problem);
    if (folder.isEmpty())
        return alone();
    m_socketPath = folder + "/instance";
    const QString socketName = QFile::decodeName(m_socketPath);

    // Two starts at once take turns here, so only one of them becomes the first.
    QLockFile lock(QFile::decodeName(folder + "/instance.lock"));
    if (!lock.tryLock(kTransferMs)) {
        m_problem = QCoreApplication::translate("TSingleInstance", "another start holds %1")
                        .arg(lock.fileName());
        return alone();
    }
    const int running = connectTo(m_socketPath);
    if (running >= 0) {
        if (sendPaths(running, paths))
            return Role::HandedOver;
        m_problem = QCoreApplication::translate("TSingleInstance",
                                                "the running instance does not answer at %1: %2")
                        .arg(socketName, errorText(errno));
        return alone();
    }
    // Only a socket that no one listens on any more (left by an instance that crashed) is
    // replaced; one that answers slowly still belongs to a running instance.
    if (errno != ECONNREFUSED && errno != ENOENT) {
        m_problem = QCoreApplication::translate("TSingleInstance",
                                                "the running instance does not answer at %1: %2")
                        .arg(socketName, errorText(errno));
        return alone();
    }
    struct stat st;
    if (::lstat(m_socketPath.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            m_problem =
                QCoreApplication::translate("TSingleInstance", "%1 is not a socket of this user")
                    .arg(socketName);
            return alone();
        }
        ::unlink(m_socketPath.constData());
    }
    if (!listen()) {
        m_problem = QCoreApplication::translate("TSingleInstance", "cannot listen at %1: %2")
                        .arg(socketName, errorText(errno));
        return alone();
    }
    return Role::First;
}

bool TSingleInstance::listen()
{
    sockaddr_un address;
    if (!socketAddress(m_socketPath, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::chmod(m_socketPath.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    }
    m_listener = fd;
    m_listening = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_listening, &QSocketNotifier::activated, this, &TSingleInstance::accept);
    return true;
}

void TSingleInstance::accept()
{
    while (m_incoming < kMaxIncoming) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return; // none waiting any more
            // Out of descriptors or memory (EMFILE, ENFILE, ENOBUFS, ENOMEM): the connection
            // waits in the queue while the listener rests.
            m_listening->setEnabled(false);
            if (!m_rest) {
                m_rest = new QTimer(this);
                m_rest->setSingleShot(true);
                connect(m_rest, &QTimer::timeout, this,
                        [this] { m_listening->setEnabled(m_incoming < kMaxIncoming); });
            }
            m_rest->start(kAcceptRestMs);
            return;
        }
        // The folder already keeps others out; the peer's user is checked all the same.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(fd);
            emit Rejected();
            continue;
        }
        auto *incoming = new Incoming(fd, this);
        ++m_incoming;
        connect(incoming, &QObject::destroyed, this, [this] {
            --m_incoming;
            if (m_listening && (!m_rest || !m_rest->isActive()))
                m_listening->setEnabled(true);
        });
        connect(&incoming->readable, &QSocketNotifier::activated, this,
                [this, incoming] { read(incoming); });
        connect(&incoming->timer, &QTimer::timeout, this,
                [this, incoming] { finish(incoming, true); });
        // The whole message may be there already.
        read(incoming);
    }
    // As many are being read as are let in: the rest wait in the queue until one is done.
    m_listening->setEnabled(false);
}

void TSingleInstance::read(Incoming *incoming)
{
    char buffer[64 * 1024];
    while (!incoming->done) {
        const ssize_t n = ::read(incoming->fd, buffer, sizeof buffer);
        if (n > 0) {
            incoming->data.append(buffer, n);
            // Too long to be a message of a later start.
            if (incoming->data.size() > arguments::kMaxHandover)
                finish(incoming, true);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return; // the rest is still on its way
        } else {
            // The message is complete when the sender closes the connection.
            finish(incoming, false);
        }
    }
}

void TSingleInstance::finish(Incoming *incoming, bool bad)
{
    if (incoming->done)
        return;
    incoming->done = true;
    incoming->readable.setEnabled(false);
    incoming->timer.stop();
    const auto paths = bad ? std::nullopt : arguments::decodeHandover(incoming->data);
    incoming->deleteLater();
    if (paths)
        emit Received(*paths);
    else
        emit Rejected();
}
