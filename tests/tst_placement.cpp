/*
 * Checks two placement calculations: the top left corner that centres an 808 x 627 window on a
 * desktop, and the size and position of a video preview on a given screen. Qt Test calls each
 * _data slot to fill a table, then runs the slot of the same name once per row. Only rectangles
 * and sizes go in and come out, so no window is created.
 */
#include "core/placement.h"

#include <QtTest>

class tst_Placement : public QObject
{
    Q_OBJECT
private slots:
    void centre_data();
    void centre();
    void previewFit_data();
    void previewFit();
};

void tst_Placement::centre_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QPoint(556, 226);
    // (800 - 808) / 2 is -4 and 600 - 627 is negative too, so both coordinates are raised to 0.
    QTest::newRow("800x600 raised to 0") << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("two monitors side by side") << QRect(0, 0, 3840, 1080) << QPoint(1516, 226);
    QTest::newRow("odd difference truncates") << QRect(0, 0, 1025, 768) << QPoint(108, 70);
}

void tst_Placement::centre()
{
    QFETCH(QRect, desktop);
    QFETCH(QPoint, topLeft);
    QCOMPARE(placement::desktopCentre(desktop, QSize(808, 627)), topLeft);
}

void tst_Placement::previewFit_data()
{
    // The preview's frame adds 34 x 39 pixels; it was last at 338, 110.
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QSize>("shown");
    const QRect fullHd(0, 0, 1920, 1050); // a 1920x1080 screen with a 30-pixel panel
    QTest::newRow("fits: unchanged")
        << QSize(320, 240) << fullHd << QRect(338, 110, 354, 279) << QSize(320, 240);
    // The frame leaves 1050 - 39 = 1011 pixels of height, and 1011 * 3840 / 2160 gives a width of
    // 1797. With the frame that is 1831 x 1050, so the left edge moves from 338 to 1920 - 1831 =
    // 89.
    QTest::newRow("4K: scaled to the height, moved to the top and left")
        << QSize(3840, 2160) << fullHd << QRect(89, 0, 1831, 1050) << QSize(1797, 1011);
    QTest::newRow("wide: scaled to the width")
        << QSize(4000, 1000) << fullHd << QRect(0, 110, 1920, 510) << QSize(1886, 471);
    QTest::newRow("fits the screen but not from where it was: moved, not scaled")
        << QSize(1600, 900) << fullHd << QRect(286, 110, 1634, 939) << QSize(1600, 900);
    QTest::newRow("exactly the room: unscaled at the corner")
        << QSize(1886, 1011) << fullHd << QRect(0, 0, 1920, 1050) << QSize(1886, 1011);
    QTest::newRow("one pixel too tall: scaled")
        << QSize(1886, 1012) << fullHd << QRect(2, 0, 1918, 1050) << QSize(1884, 1011);
    QTest::newRow("sound only: a bar, never scaled")
        << QSize(320, 0) << fullHd << QRect(338, 110, 354, 39) << QSize(320, 0);
    // Without a picture there is no shape to keep: the width is cut to 1920 - 34 = 1886 and the
    // height stays 0.
    QTest::newRow("sound only, wider than the screen")
        << QSize(5000, 0) << fullHd << QRect(0, 110, 1920, 39) << QSize(1886, 0);
    // The old left edge, 338, lies outside this screen and becomes 1920. The top stays at 110,
    // since 110 + 739 ends above 1024.
    QTest::newRow("second screen to the right: stays on it")
        << QSize(3840, 2160) << QRect(1920, 0, 1280, 1024) << QRect(1920, 110, 1280, 739)
        << QSize(1246, 700);
    QTest::newRow("1280x1024 with a panel on top") << QSize(1920, 1080) << QRect(0, 24, 1280, 1000)
                                                   << QRect(0, 110, 1280, 739) << QSize(1246, 700);
    QTest::newRow("screen smaller than the frame: frame only, at the corner")
        << QSize(320, 240) << QRect(0, 0, 30, 30) << QRect(0, 0, 34, 39) << QSize(0, 0);
}

void tst_Placement::previewFit()
{
    QFETCH(QSize, video);
    QFETCH(QRect, available);
    QFETCH(QRect, window);
    QFETCH(QSize, shown);
    const placement::PreviewFit fit =
        placement::fitPreview(video, QSize(34, 39), QPoint(338, 110), available);
    QCOMPARE(fit.window, window);
    QCOMPARE(fit.video, shown);
    // A screen smaller than the bare frame cannot contain the window, so that row skips these
    // checks.
    if (available.width() >= 34 && available.height() >= 39) {
        // The whole window, and so its position bar along the bottom, is on the screen.
        QVERIFY(available.contains(fit.window));
        // The picture keeps its shape to within the rounding of one pixel.
        if (video.height() > 0)
            QVERIFY(qAbs(qint64(shown.width()) * video.height() -
                         qint64(shown.height()) * video.width()) <=
                    qMax(video.width(), video.height()));
    }
}

QTEST_APPLESS_MAIN(tst_Placement)
#include "tst_placement.moc"
