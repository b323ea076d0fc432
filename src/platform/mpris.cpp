/*
 * Offers the preview's state and controls on the D-Bus session bus, where desktop media controls
 * can show and steer them. Two adaptors, children of one MprisPlayer, answer property reads from
 * its track, status and Position callback, and turn incoming calls into its request signals
 * without changing that state themselves. Start sets the track and, unless already registered,
 * claims the bus; SetStatus and Seeked announce later changes, and Finish withdraws from the bus.
 * m_registered gates the outgoing signals: while it is false none are sent.
 */
#include "mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QLoggingCategory>
#include <QVariantMap>

Q_LOGGING_CATEGORY(lcMpris, "velloren.desktop")

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

// org.mpris.MediaPlayer2: who the player is. It cannot be raised or quit from the desktop.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ False)
    Q_PROPERTY(bool CanRaise READ False)
    Q_PROPERTY(bool HasTrackList READ False)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ None)
    Q_PROPERTY(QStringList SupportedMimeTypes READ None)
public:
    explicit MprisRootAdaptor(MprisPlayer *player)
        : QDBusAbstractAdaptor(player)
    {
    }
    bool False() const { return false; }
    QString Identity() const { return QStringLiteral("Velloren"); }
    QString DesktopEntry() const { return QStringLiteral("velloren"); }
    QStringList None() const { return {}; }

public slots:
    void Raise() {}
    void Quit() {}
};

// org.mpris.MediaPlayer2.Player: the preview's state and its controls. There is one track, the
// entry being previewed: no next or previous one.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One WRITE SetVolume)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ False)
    Q_PROPERTY(bool CanGoPrevious READ False)
    Q_PROPERTY(bool CanPlay READ True)
    Q_PROPERTY(bool CanPause READ True)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ True)
public:
    explicit MprisPlayerAdaptor(MprisPlayer *player)
        : QDBusAbstractAdaptor(player)
        , m_player(player)
    {
    }

    QString PlaybackStatus() const
    {
        switch (m_player->m_status) {
        case MprisPlayer::Playing:
            return QStringLiteral("Playing");
        case MprisPlayer::Paused:
            return QStringLiteral("Paused");
        case MprisPlayer::Stopped:
            break;
        }
        return QStringLiteral("Stopped");
    }
    double One() const { return 1.0; }
    // The write is accepted and dropped, so Rate still reads 1.0, in line with the equal minimum
    // and maximum rates.
    void SetRate(double) {}
    void SetVolume(double) {}
    bool False() const { return false; }
    bool True() const { return true; }
    bool CanSeek() const { return m_player->m_track.lengthMs > 0; }
    // The number in the path grows with each Start, so an id a client kept from an earlier preview
    // no longer compares equal in SetPosition.
    QDBusObjectPath TrackId() const
    {
        return QDBusObjectPath(
            QStringLiteral("/org/velloren/Preview/%1").arg(m_player->m_trackNumber));
    }
    QVariantMap Metadata() const
    {
        const MprisPlayer::Track &track = m_player->m_track;
        QVariantMap map;
        map.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId()));
        map.insert(QStringLiteral("xesam:title"), track.title);
        if (!track.artist.isEmpty())
            map.insert(QStringLiteral("xesam:artist"), QStringList{track.artist});
        // An unknown length (zero or less) is left out rather than sent as 0. MPRIS counts in
        // microseconds, and the cast comes before the multiplication so that the product is
        // 64-bit: 2,400,000 ms becomes 2,400,000,000, too big for a 32-bit int.
        if (track.lengthMs > 0)
            map.insert(QStringLiteral("mpris:length"), qlonglong(track.lengthMs) * 1000);
        return map;
    }
    qlonglong Position() const
    {
        // Position is a callback that may be unset, in which case 0 is reported; its milliseconds
        // become microseconds here.
        return m_player->Position ? qlonglong(m_player->Position()) * 1000 : 0;
    }

public slots:
    void Play()
    {
        // Only asks: m_status stays as it is until SetStatus, Start or Finish changes it, so a
        // second call before then emits the request again.
        if (m_player->m_status != MprisPlayer::Playing)
            emit m_player->PlayRequested();
    }
    void Pause()
    {
        if (m_player->m_status == MprisPlayer::Playing)
            emit m_player->PauseRequested();
    }
    void PlayPause()
    {
        if (m_player->m_status == MprisPlayer::Playing)
            emit m_player->PauseRequested();
        else
            emit m_player->PlayRequested();
    }
    void Stop() { emit m_player->StopRequested(); }
    void Next() {}
    void Previous() {}
    void Seek(qlonglong offsetUs)
    {
        if (!CanSeek())
            return;
        // Both terms are cut to whole milliseconds before adding. At 5,000 ms, an offset of
        // -10,000,000 us gives -5,000, which is raised to 0 below; in a 60,000 ms track at 55,000
        // ms, +10,000,000 us gives 65,000 and ends the preview.
        const qint64 to = Position() / 1000 + offsetUs / 1000;
        // Past the end is the next track, which there is none of: the preview ends.
        if (to >= m_player->m_track.lengthMs)
            emit m_player->StopRequested();
        else
            emit m_player->SeekRequested(qMax<qint64>(0, to));
    }
    void SetPosition(const QDBusObjectPath &trackId, qlonglong positionUs)
    {
        // A request for another (older) track, or a position outside this one, is ignored.
        if (!CanSeek() || trackId != TrackId() || positionUs < 0 ||
            positionUs / 1000 > m_player->m_track.lengthMs)
            return;
        // A position equal to the length gets this far and is sought, whereas Seek treats the same
        // place as the end and stops.
        emit m_player->SeekRequested(positionUs / 1000);
    }
    void OpenUri(const QString &) {}

signals:
    // Declares the signal as part of the exported interface; MprisPlayer::Seeked builds and sends
    // the message itself.
    void Seeked(qlonglong positionUs);

private:
    MprisPlayer *m_player;
};

MprisPlayer::MprisPlayer(QObject *parent)
    : QObject(parent)
{
    // The adaptors must be children of this object: ExportAdaptors exports those it finds there,
    // and propertiesChanged looks one up with findChild. The parent also deletes them.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisPlayer::~MprisPlayer()
{
    Finish();
}

QString MprisPlayer::ServiceName()
{
    return QStringLiteral("org.mpris.MediaPlayer2.velloren");
}

// Returns whether the controls are on the bus. The track and status are stored first, so they hold
// even when it returns false, and the next Start tries to register again.
bool MprisPlayer::Start(const Track &track)
{
    m_track = track;
    ++m_trackNumber;
    m_status = Playing;
    // Once registered, a new track only needs announcing. CanSeek goes along because it depends on
    // the new track's length.
    if (m_registered) {
        propertiesChanged({QStringLiteral("Metadata"), QStringLiteral("PlaybackStatus"),
                           QStringLiteral("CanSeek")});
        return true;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCDebug(lcMpris) << "no session bus for the media controls:" << bus.lastError().message();
        return false;
    }
    // The object goes up before the name is taken, so a client that reacts to the name appearing
    // already finds something to query.
    if (!bus.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcMpris) << "could not put the media controls on the session bus at"
                           << kObjectPath << bus.lastError().message();
        return false;
    }
    if (!bus.registerService(ServiceName())) {
        qCWarning(lcMpris) << "could not take the name" << ServiceName()
                           << "on the session bus:" << bus.lastError().message();
        // Takes the object back down, so that a failed Start leaves nothing exported and a later
        // one can register the path afresh.
        bus.unregisterObject(kObjectPath);
        return false;
    }
    m_registered = true;
    return true;
}

void MprisPlayer::SetStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    propertiesChanged({QStringLiteral("PlaybackStatus")});
}

void MprisPlayer::Seeked(qint64 positionMs)
{
    if (!m_registered)
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, kPlayerInterface, QStringLiteral("Seeked"));
    signal << qlonglong(positionMs) * 1000;
    QDBusConnection::sessionBus().send(signal);
}

void MprisPlayer::Finish()
{
    // Set even when not registered, so the status reads Stopped after any Finish. Calling it again
    // is harmless, as the destructor does after an explicit Finish.
    m_status = Stopped;
    if (!m_registered)
        return;
    m_registered = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(ServiceName());
    bus.unregisterObject(kObjectPath);
}

void MprisPlayer::propertiesChanged(const QStringList &names)
{
    if (!m_registered)
        return;
    const auto *adaptor = findChild<MprisPlayerAdaptor *>();
    QVariantMap changed;
    // Values are read through the adaptor's Q_PROPERTY getters, so each name must match a declared
    // property exactly and the state must be updated before this call.
    for (const QString &name : names)
        changed.insert(name, adaptor->property(name.toLatin1().constData()));
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The last argument lists properties changed without a value; it is empty because the new
    // values are all in the map.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

#include "mpris.moc"
