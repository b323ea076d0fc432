// The video surface on the real engine, headless: the engine draws each frame into the surface's
// picture, which the surface paints over its display control, upright, in its colours and at
// the display's size.

#include "picturematch.h"
#include "platform/mediaplayer.h"
#include "testmedia.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

class tst_VideoSurface : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { TestMedia::useHeadlessEngine(); }
    void frameFillsDisplay_data();
    void frameFillsDisplay();
    void releaseLeavesDisplayBare();

private:
    QImage m_bars; // the clip's picture at 316 x 236
};

void tst_VideoSurface::initTestCase()
{
    const QString reference = TestMedia::clip(QStringLiteral("bars-316x236.png"));
    QVERIFY2(m_bars.load(reference), qPrintable(reference));
    m_bars = m_bars.convertToFormat(QImage::Format_RGB32);
}

// Still colour bars: red and blue bars side by side show that the bytes of each pixel are read
// in their order, and the bars above the different strips below that the picture is upright.
void tst_VideoSurface::frameFillsDisplay_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("the video's own size") << QSize(316, 236);
    QTest::newRow("larger, odd width") << QSize(475, 354);
    QTest::newRow("smaller") << QSize(158, 118);
}

void tst_VideoSurface::frameFillsDisplay()
{
    QFETCH(QSize, size);
    // Pictures drawn, no sound.
    TMediaPlayer::SetTestOptions({{"ao", "null"}});
    QWidget display;
    display.resize(316, 236);
    display.show();
    TMediaPlayer player(nullptr);
    player.SetDisplay(&display);
    player.SetFileName(TestMedia::clip(QStringLiteral("bars.mp4")));
    player.Open();
    // The window is re-sized around the video once it is open.
    display.resize(size);
    player.Play();
    QTRY_VERIFY_WITH_TIMEOUT(player.FramesShown() > 0, 10000);

    const QImage reference = m_bars.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage shot;
    int compared = 0, matched = 0;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (shot = display.grab().toImage().convertToFormat(QImage::Format_RGB32),
         matched = matchingPoints(shot, QPoint(0, 0), reference, &compared),
         compared > 20 && matched >= compared * 9 / 10),
        qPrintable(QStringLiteral("%1 of %2 points match the video").arg(matched).arg(compared)),
        10000);
    QCOMPARE(shot.size(), size);
    player.Close();
}

// The engine draws from a process of its own: its library is never loaded into the program.
// Once the engine is released, its process is gone and the display shows no picture; the next
// preview starts the engine again and draws again.
void tst_VideoSurface::releaseLeavesDisplayBare()
{
    TMediaPlayer::SetTestOptions({{"ao", "null"}});
    QWidget display;
    display.setPalette(QPalette(Qt::cyan));
    display.setAutoFillBackground(true);
    display.resize(316, 236);
    display.show();
    TMediaPlayer player(nullptr);
    player.SetDisplay(&display);
    player.SetFileName(TestMedia::clip(QStringLiteral("bars.mp4")));
    for (int round = 0; round < 2; ++round) {
        player.Open();
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(player.FramesShown() > 0, 10000);
        const qint64 engine = player.EngineProcessId();
        QVERIFY(engine > 0);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("libmpv.so"));
        player.Close();
        player.ReleaseEngine();
        QCOMPARE(player.FramesShown(), 0);
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(engine)));
        const QImage shot = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.pixel(shot.width() / 2, shot.height() / 2), QColor(Qt::cyan).rgb());
    }
}

QTEST_MAIN(tst_VideoSurface)
#include "tst_videosurface.moc"
