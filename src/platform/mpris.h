#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusConnection;

// The desktop's media controls (MPRIS 2 on the session bus). While a preview runs, the program is
// the player `org.mpris.MediaPlayer2.velloren`: the desktop's Play/Pause/Stop keys and its media
// panel drive the preview through the requests below, and read the entry's title (with artist,
// length and position when known). Nothing is on the bus while no preview runs.
class MprisPlayer : public QObject
{
    Q_OBJECT
public:
    enum Status { Stopped, Playing, Paused };
    struct Track
    {
        QString title;
        QString artist;       // empty: not known
        qint64 lengthMs = -1; // below 0: not known
    };

    explicit MprisPlayer(QObject *parent = nullptr);
    ~MprisPlayer() override;

    static QString ServiceName();

    // A preview opened `track`: the name is taken on the bus (once) and the track shown.
    // False (logged) when there is no session bus or the name is held by another program.
    bool Start(const Track &track);
    void SetStatus(Status status);
    // Playback moved elsewhere than it was going (a seek): the desktop hears of it.
    void Seeked(qint64 positionMs);
    // The preview ended: the name and the object leave the bus.
    void Finish();
    bool Registered() const { return m_registered; }

    Status PlaybackStatus() const { return m_status; }
    const Track &CurrentTrack() const { return m_track; }
    // Where playback is now, in milliseconds; asked when the desktop reads the position.
    std::function<qint64()> Position;

signals:
    void PlayRequested();
    void PauseRequested(); // pauses a playing preview, resumes a paused one
    void StopRequested();
    void SeekRequested(qint64 positionMs);

private:
    friend class MprisPlayerAdaptor;
    void propertiesChanged(const QStringList &names);

    bool m_registered = false;
    Status m_status = Stopped;
    Track m_track;
    quint64 m_trackNumber = 0; // each preview is a track of its own
};
