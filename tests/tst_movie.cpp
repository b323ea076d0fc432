// The preview window: its size and shape around the video, its presses and its position bar.

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/image.h"
#include "widgets/panel.h"

#include <QTest>

// Each case drives the global frmMovie directly. Expected values come from data rows, with
// geometry checked by recomputing the layout from the window size rather than by comparing
// pictures.
class tst_Movie : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init and cleanup around every data row, so each row starts with newly created
    // windows and no size, position or handler carries over from the row before.
    void init() { QVERIFY(CreateWindowSet()); }
    void cleanup() { DestroyWindowSet(); }

    void startsSmallHiddenAndShaped();
    void fitToVideo_data();
    void fitToVideo();
    void pressesOnFrameAndPanel_data();
    void pressesOnFrameAndPanel();
    void trackerChangeFollowsPositionChangesOnly_data();
    void trackerChangeFollowsPositionChangesOnly();
    void trackerChangeWithoutMediaDoesNothing();
};

void tst_Movie::startsSmallHiddenAndShaped()
{
    // 39 is the height of the frame alone, the same as in the "sound only" row of fitToVideo.
    QCOMPARE(frmMovie->size(), QSize(134, 39));
    QCOMPARE(frmMovie->pos(), QPoint(338, 110));
    QVERIFY(!frmMovie->isVisible());
    QCOMPARE(frmMovie->mask(), ToQRegion(CreateRoundRectRgn(1, 1, 133, 38, 75, 75)));
    QVERIFY(frmMovie->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(frmMovie->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(frmMovie->Tracker->Min(), 0);
    QCOMPARE(frmMovie->Tracker->Max(), 10);
    QCOMPARE(frmMovie->Tracker->PageSize(), 2);
}

// A placed size is the video plus 34 across and 39 down for the frame, so 320x240 gives 354x279.
void tst_Movie::fitToVideo_data()
{
    // The offscreen screen is 800 x 600.
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QRect>("placed");
    // Where it fits, it grows towards the right and bottom.
    QTest::newRow("320x240") << QSize(320, 240) << QPoint(100, 100) << QRect(100, 100, 354, 279);
    QTest::newRow("640x360") << QSize(640, 360) << QPoint(100, 100) << QRect(100, 100, 674, 399);
    // A video height of 0 leaves just the frame: 0 + 39 = 39.
    QTest::newRow("sound only") << QSize(320, 0) << QPoint(400, 200) << QRect(400, 200, 354, 39);
    // 500 + 674 would end at 1174, so the left edge becomes 800 - 674 = 126. The top stays, since
    // 200 + 399 = 599 still fits in 600.
    QTest::newRow("past the right edge: moved back")
        << QSize(640, 360) << QPoint(500, 200) << QRect(126, 200, 674, 399);
    // The width is the limit here: 800 - 34 leaves 766 for the video, 766 * 1080 / 1920 = 430.875
    // is cut to 430, and 430 + 39 = 469.
    QTest::newRow("larger than the screen: scaled down")
        << QSize(1920, 1080) << QPoint(338, 110) << QRect(0, 110, 800, 469);
}

void tst_Movie::fitToVideo()
{
    QFETCH(QSize, video);
    QFETCH(QPoint, from);
    QFETCH(QRect, placed);
    const QSize window = placed.size();
    // The move has to come first, because FitToVideo keeps the current top left corner wherever
    // there is room.
    frmMovie->move(from);
    frmMovie->FitToVideo(video.width(), video.height());
    QCOMPARE(frmMovie->geometry(), placed);
    const QRegion shape = frmMovie->mask();
    QCOMPARE(shape,
             ToQRegion(CreateRoundRectRgn(1, 1, window.width() - 1, window.height() - 1, 75, 75)));
    // The region's right and bottom are exclusive while these QRect corners are inclusive, hence
    // size - 1 above and size - 2 here.
    QCOMPARE(shape.boundingRect(),
             QRect(QPoint(1, 1), QPoint(window.width() - 2, window.height() - 2)));
    QVERIFY(!shape.contains(QPoint(2, 2))); // a rounded corner
    // The panel fills what the frame strips leave inside the sunken edge; the bar lies on the
    // bottom strip, 24 pixels in from the left and 22 from the right.
    const int edge = TfrmMovie::ClientEdge;
    // With sound only the height would come out as -2 * edge, so it is held at 0.
    QCOMPARE(frmMovie->MovieScreen->geometry(),
             QRect(edge + 17, edge + 17, qMax(0, window.width() - 2 * edge - 34),
                   qMax(0, window.height() - 2 * edge - 39)));
    // The 46 is the two side gaps together, 24 + 22.
    QCOMPARE(frmMovie->Tracker->geometry(),
             QRect(edge + 24, window.height() - edge - 16, window.width() - 2 * edge - 46, 17));
    QVERIFY(shape.contains(frmMovie->MovieScreen->geometry().center()));
}

void tst_Movie::pressesOnFrameAndPanel_data()
{
    QTest::addColumn<int>("target"); // 0 the panel, 1..4 the frame's strips
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("moves");
    for (int target = 0; target <= 4; ++target) {
        const QString name =
            target == 0 ? QStringLiteral("panel") : QStringLiteral("Image%1").arg(target);
        QTest::newRow(qPrintable(name + " left")) << target << Qt::LeftButton << 1;
        QTest::newRow(qPrintable(name + " middle")) << target << Qt::MiddleButton << 0;
    }
}

void tst_Movie::pressesOnFrameAndPanel()
{
    QFETCH(int, target);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, moves);
    // At its starting height of 39 the window leaves the panel no height, and the press at (5, 5)
    // would miss it.
    frmMovie->FitToVideo(320, 240);
    frmMovie->SetVisible(true);
    QWidget *const targets[] = {frmMovie->MovieScreen, frmMovie->Image1, frmMovie->Image2,
                                frmMovie->Image3, frmMovie->Image4};
    QWidget *pressed = targets[target];
    // The counter may already have risen in earlier rows, so only the difference counts.
    const int before = SystemMoveCount();
    QTest::mousePress(pressed, button, {}, QPoint(5, 5));
    QTest::mouseRelease(pressed, button, {}, QPoint(5, 5));
    QCOMPARE(SystemMoveCount() - before, moves);
    QCOMPARE(frmMovie->size(), QSize(354, 279)); // moving never resizes
}

void tst_Movie::trackerChangeFollowsPositionChangesOnly_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("changes");
    // Starting from range 0..100 at position 50.
    QTest::newRow("position") << "position" << 70 << 70 << 1;
    QTest::newRow("same position") << "position" << 50 << 50 << 0;
    QTest::newRow("position past max") << "position" << 500 << 100 << 1;
    // Lowering the maximum to 20 drags the position from 50 down to 20, which counts as one
    // change.
    QTest::newRow("max below the position") << "max" << 20 << 20 << 1;
    QTest::newRow("max above the position") << "max" << 2000 << 50 << 0;
    // -5 lies below the minimum of 0, so the whole call is dropped and the position is not
    // clamped.
    QTest::newRow("max below min: ignored") << "max" << -5 << 50 << 0;
    QTest::newRow("min above the position") << "min" << 60 << 60 << 1;
    QTest::newRow("min above max: ignored") << "min" << 150 << 50 << 0;
}

void tst_Movie::trackerChangeFollowsPositionChangesOnly()
{
    QFETCH(QString, step);
    QFETCH(int, value);
    QFETCH(int, position);
    QFETCH(int, changes);
    TTrackBar *bar = frmMovie->Tracker;
    // The maximum starts at 10, so it must be raised first or the position would be clamped to 10
    // instead of reaching 50.
    bar->SetMax(100);
    bar->SetPosition(50);
    int seen = 0;
    // Set only after the preparation, so that the move to 50 is not counted.
    bar->OnChange = [&seen] { ++seen; };
    if (step == "position")
        bar->SetPosition(value);
    else if (step == "max")
        bar->SetMax(value);
    else
        bar->SetMin(value);
    QCOMPARE(bar->Position(), position);
    QCOMPARE(seen, changes);
    // This must hold after the ignored calls too.
    QVERIFY(bar->Min() <= bar->Max());
}

void tst_Movie::trackerChangeWithoutMediaDoesNothing()
{
    // Widening the range leaves the position at 0, so the next line makes the only position
    // change.
    frmMovie->Tracker->SetMax(5000);
    frmMovie->Tracker->SetPosition(3000); // runs the seek logic: no media, no engine
    // An id of 0 means no medium is open; dragging the bar must not start the engine, which is
    // left to the first Open.
    QCOMPARE(frmVelloren->Player->DeviceID(), 0);
    QVERIFY(!frmVelloren->Player->EngineStarted());
}

QTEST_MAIN(tst_Movie)
#include "tst_movie.moc"
