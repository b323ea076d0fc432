#pragma once

#include <QObject>

// The media player component used for previews (engine: libmpv).
class TMediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject *owner);
    ~TMediaPlayer() override;

    int DeviceID() const { return 0; }
    int Mode() const { return 0; }
    void Stop() {}
};
