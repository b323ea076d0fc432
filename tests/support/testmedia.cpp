/*
 * Gives a test a temporary folder of media made of links to shared clips, plus a text file, a
 * named pipe and a name that is not UTF-8. Call make() once before using the paths: the accessors
 * only build names and do not check that the files exist.
 */
#include "testmedia.h"

#include "platform/mediaplayer.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// A symbolic link at `link` to the clip `name`.
bool linkClip(const QString &name, const QByteArray &link)
{
    const QString clip = TestMedia::clip(name);
    if (!QFileInfo(clip).isFile()) {
        qWarning("The test clip %s is missing: run the test through CTest, which makes it",
                 qPrintable(clip));
        return false;
    }
    return ::symlink(QFile::encodeName(clip).constData(), link.constData()) == 0;
}

} // namespace

void TestMedia::useHeadlessEngine(bool untimed)
{
    QList<QPair<QByteArray, QByteArray>> options = {{"vo", "null"}, {"ao", "null"}};
    if (untimed)
        options += {{"untimed", "yes"}, {"ao-null-untimed", "yes"}};
    // "untimed" drops the waiting between frames, and "ao-null-untimed" does the same for the null
    // sound output.
    TMediaPlayer::SetTestOptions(options);
}

QString TestMedia::folder()
{
    const QString fromCTest = qEnvironmentVariable("VELLOREN_TEST_MEDIA");
    // The environment wins over the folder compiled in through the macro of the same name.
    return fromCTest.isEmpty() ? QStringLiteral(VELLOREN_TEST_MEDIA) : fromCTest;
}

QString TestMedia::clip(const QString &name)
{
    return folder() + QLatin1Char('/') + name;
}

QByteArray TestMedia::rawVideo() const
{
    // The bytes e9 and ff do not form valid UTF-8 here, so the path stays a QByteArray; a QString
    // could not carry it unchanged.
    return QFile::encodeName(dir()) + "/caf\xe9 \xff/caf\xe9.mp4";
}

bool TestMedia::make()
{
    if (!m_dir.isValid())
        return false;
    // The chain stops at the first failure, and the order matters: the oddly named folder must
    // exist before the clip is linked into it. A second call on the same object fails, because
    // symlink does not replace an existing name.
    return linkClip(QStringLiteral("video 320x240.mp4"), QFile::encodeName(video())) &&
           linkClip(QStringLiteral("small.mp4"), QFile::encodeName(smallVideo())) &&
           linkClip(QStringLiteral("tone.wav"), QFile::encodeName(audio())) &&
           writeText(notMedia(), "This is a text file, not sound.\n") &&
           ::mkdir(QFile::encodeName(dir()).append("/caf\xe9 \xff").constData(), 0700) == 0 &&
           linkClip(QStringLiteral("video 320x240.mp4"), rawVideo()) &&
           ::mkfifo(QFile::encodeName(pipe()).constData(), 0600) == 0;
}
