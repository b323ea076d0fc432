#pragma once

// Small media for the tests that play it. CTest makes the clips once, before the first test that
// needs them (tests/support/make-media.sh); a TestMedia object gives them, with a few odd files,
// a temporary folder of its own that goes with the object.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TestMedia
{
public:
    // Engine settings for tests: no picture, no sound, and as fast as the machine goes.
    static void useHeadlessEngine(bool untimed = true);

    // The folder of the clips CTest made, and one clip in it by name.
    static QString folder();
    static QString clip(const QString &name);

    // Fills the object's folder; false (with a warning) when the clips are missing.
    bool make();

    // A 2 s 320 x 240 video without sound.
    QString video() const { return m_dir.filePath(QStringLiteral("video 320x240.mp4")); }
    // A 2 s 160 x 120 video.
    QString smallVideo() const { return m_dir.filePath(QStringLiteral("small.mp4")); }
    // A 2 s WAV tone.
    QString audio() const { return m_dir.filePath(QStringLiteral("tone.wav")); }
    // A text file with a media name.
    QString notMedia() const { return m_dir.filePath(QStringLiteral("x.mp3")); }
    // The video under a name that is not UTF-8, in a folder whose name is not either.
    QByteArray rawVideo() const;
    // A named pipe nothing writes to.
    QString pipe() const { return m_dir.filePath(QStringLiteral("pipe.mp4")); }
    QString missing() const { return m_dir.filePath(QStringLiteral("gone.mp4")); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
