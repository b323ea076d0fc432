#pragma once

// Small media made with ffmpeg for the preview tests, in a temporary folder that goes with the
// object.

#include "platform/mediaplayer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestMedia
{
public:
    // Engine settings for tests: no picture, no sound, and as fast as the machine goes.
    static void useHeadlessEngine(bool untimed = true)
    {
        QList<QPair<QByteArray, QByteArray>> options = {{"vo", "null"}, {"ao", "null"}};
        if (untimed)
            options += {{"untimed", "yes"}, {"ao-null-untimed", "yes"}};
        TMediaPlayer::SetTestOptions(options);
    }

    // Makes the files; false (with a warning) when ffmpeg fails.
    bool make()
    {
        if (!m_dir.isValid())
            return false;
        return ffmpeg({"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240:rate=25", "-c:v",
                       "mpeg4", "-q:v", "4", video()}) &&
               ffmpeg({"-f", "lavfi", "-i", "testsrc=duration=2:size=160x120:rate=25", "-c:v",
                       "mpeg4", "-q:v", "4", smallVideo()}) &&
               ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", audio()}) &&
               writeText(notMedia(), "This is a text file, not sound.\n") &&
               ::mkdir(QFile::encodeName(dir()).append("/caf\xe9 \xff").constData(), 0700) == 0 &&
               ::link(QFile::encodeName(video()).constData(), rawVideo().constData()) == 0 &&
               ::mkfifo(QFile::encodeName(pipe()).constData(), 0600) == 0;
    }

    // A 2 s 320 x 240 video without sound.
    QString video() const { return m_dir.filePath(QStringLiteral("video 320x240.mp4")); }
    // A 2 s 160 x 120 video.
    QString smallVideo() const { return m_dir.filePath(QStringLiteral("small.mp4")); }
    // A 2 s WAV tone.
    QString audio() const { return m_dir.filePath(QStringLiteral("tone.wav")); }
    // A text file with a media name.
    QString notMedia() const { return m_dir.filePath(QStringLiteral("x.mp3")); }
    // The video under a name that is not UTF-8, in a folder whose name is not either.
    QByteArray rawVideo() const { return QFile::encodeName(dir()) + "/caf\xe9 \xff/caf\xe9.mp4"; }
    // A named pipe nothing writes to.
    QString pipe() const { return m_dir.filePath(QStringLiteral("pipe.mp4")); }
    QString missing() const { return m_dir.filePath(QStringLiteral("gone.mp4")); }
    QString dir() const { return m_dir.path(); }

private:
    static bool ffmpeg(QStringList args)
    {
        args.prepend(QStringLiteral("-y"));
        args.prepend(QStringLiteral("error"));
        args.prepend(QStringLiteral("-v"));
        QProcess p;
        p.start(QStringLiteral("ffmpeg"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            qWarning() << "ffmpeg failed:" << args << p.readAllStandardError();
            return false;
        }
        return true;
    }
    static bool writeText(const QString &path, const QByteArray &text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    }

    QTemporaryDir m_dir;
};
