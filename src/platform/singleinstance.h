#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

// One running program per user. A later start hands its file names to the running one through
// a local socket in a folder only the user can enter, and ends; the running one receives them.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        First,      // no instance answered: this one listens for later starts
        HandedOver, // a running instance took the file names: this start should end
        Alone,      // the channel could not be used safely: run without it (see Problem())
    };

    explicit TSingleInstance(QObject *parent = nullptr);
    ~TSingleInstance() override;

    // `paths` are absolute file names. Uses the folder "velloren" under XDG_RUNTIME_DIR, or
    // "velloren-<uid>" in the temporary folder when that is not set or not the user's own.
    Role Start(const QList<QByteArray> &paths);
    QString Problem() const { return m_problem; }
    QByteArray SocketPath() const { return m_socketPath; }

signals:
    // File names handed over by a later start; none when it was started without any.
    void Received(const QList<QByteArray> &paths);
    // A connection was dropped: a malformed or oversized message, or one from another user.
    void Rejected();

private:
    class Incoming;
    bool listen();
    void accept();
    void read(Incoming *incoming);
    void finish(Incoming *incoming, bool bad);

    int m_listener = -1;
    QSocketNotifier *m_listening = nullptr;
    QTimer *m_rest = nullptr; // the listener rests while descriptors are short
    int m_incoming = 0;       // connections being read
    QString m_problem;
    QByteArray m_socketPath;
};

namespace singleinstance {

// The folder `name` under `base`, made with rights for its owner only when missing. An existing
// one is used only when it is a real folder (not a link) owned by `uid` that no one else may
// enter; otherwise the result is empty and `problem` says why.
QByteArray privateFolder(const QByteArray &base, const QByteArray &name, uid_t uid,
                         QString *problem);

// Sends the file names to the instance listening at `socketPath`. False when none listens.
bool handOver(const QByteArray &socketPath, const QList<QByteArray> &paths);

} // namespace singleinstance
