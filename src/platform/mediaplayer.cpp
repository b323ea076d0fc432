#include "mediaplayer.h"

TMediaPlayer::TMediaPlayer(QObject *owner)
    : QObject(owner)
{
}

TMediaPlayer::~TMediaPlayer() = default;
