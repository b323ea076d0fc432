#include "singleinstance.h"

#include "core/arguments.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectMs = 2000;
constexpr int kTransferMs = 10000;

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

} // namespace

namespace singleinstance {

QByteArray privateFolder(const QByteArray &base, const QByteArray &name, uid_t uid,
                         QString *problem)
{
    const QByteArray path = base + '/' + name;
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *problem =
            QStringLiteral("cannot make %1: %2").arg(QFile::decodeName(path), errorText(errno));
        return {};
    }
    struct stat st;
    if (::lstat(path.constData(), &st) != 0) {
        *problem =
            QStringLiteral("cannot read %1: %2").arg(QFile::decodeName(path), errorText(errno));
        return {};
    }
    if (!S_ISDIR(st.st_mode))
        *problem = QStringLiteral("%1 is not a folder").arg(QFile::decodeName(path));
    else if (st.st_uid != uid)
        *problem = QStringLiteral("%1 belongs to another user").arg(QFile::decodeName(path));
    else if ((st.st_mode & 077) != 0)
        *problem = QStringLiteral("%1 is open to other users").arg(QFile::decodeName(path));
    else
        return path;
    return {};
}

bool handOver(const QByteArray &socketPath, const QList<QByteArray> &paths)
{
    QLocalSocket socket;
    socket.connectToServer(QFile::decodeName(socketPath));
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(arguments::encodeHandover(paths));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kTransferMs))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kTransferMs);
    return true;
}

} // namespace singleinstance

TSingleInstance::TSingleInstance(QObject *parent)
    : QObject(parent)
{
}

TSingleInstance::~TSingleInstance() = default;

TSingleInstance::Role TSingleInstance::Start(const QList<QByteArray> &paths)
{
    QByteArray name;
    const QByteArray base = runtimeBase(&name);
    const QByteArray folder = singleinstance::privateFolder(base, name, ::geteuid(), &m_problem);
    if (folder.isEmpty())
        return Role::Alone;
    m_socketPath = folder + "/instance";
    const QString socketName = QFile::decodeName(m_socketPath);

    // Two starts at once take turns here, so only one of them becomes the first.
    QLockFile lock(QFile::decodeName(folder + "/instance.lock"));
    if (!lock.tryLock(kTransferMs)) {
        m_problem = QStringLiteral("another start holds %1").arg(lock.fileName());
        return Role::Alone;
    }
    {
        QLocalSocket probe;
        probe.connectToServer(socketName);
        if (probe.waitForConnected(kConnectMs)) {
            probe.abort();
            if (singleinstance::handOver(m_socketPath, paths))
                return Role::HandedOver;
        }
        // Only a socket that no one listens on any more (left by an instance that crashed)
        // is replaced; one that answers slowly still belongs to a running instance.
        if (probe.error() != QLocalSocket::ConnectionRefusedError &&
            probe.error() != QLocalSocket::ServerNotFoundError) {
            m_problem = QStringLiteral("the running instance does not answer at %1: %2")
                            .arg(socketName, probe.errorString());
            return Role::Alone;
        }
    }
    struct stat st;
    if (::lstat(m_socketPath.constData(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            m_problem = QStringLiteral("%1 is not a socket of this user").arg(socketName);
            return Role::Alone;
        }
        QLocalServer::removeServer(socketName);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketName)) {
        m_problem =
            QStringLiteral("cannot listen at %1: %2").arg(socketName, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return Role::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::accept);
    return Role::First;
}

void TSingleInstance::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The folder already keeps others out; the peer's user is checked all the same.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) !=
                0 ||
            peer.uid != ::geteuid()) {
            socket->abort();
            socket->deleteLater();
            emit Rejected();
            continue;
        }
        // The message is complete when the sender closes the connection.
        auto incoming = std::make_shared<Incoming>();
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket, incoming] {
            incoming->bad = true;
            finish(socket, *incoming);
        });
        timer->start(kTransferMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, incoming] {
            incoming->data += socket->readAll();
            if (incoming->data.size() > arguments::kMaxHandover) {
                incoming->bad = true;
                finish(socket, *incoming);
            }
        });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket, incoming] { finish(socket, *incoming); });
        if (socket->state() != QLocalSocket::ConnectedState)
            finish(socket, *incoming);
    }
}

void TSingleInstance::finish(QLocalSocket *socket, Incoming &incoming)
{
    if (incoming.done)
        return;
    incoming.done = true;
    if (!incoming.bad)
        incoming.data += socket->readAll();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    const auto paths = incoming.bad ? std::nullopt : arguments::decodeHandover(incoming.data);
    incoming.data.clear();
    if (paths)
        emit Received(*paths);
    else
        emit Rejected();
}
