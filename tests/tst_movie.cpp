// The preview window: its size and shape around the video, its presses and its position bar.

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/mediaplayer.h"
#include "platform/regions.h"
#include "platform/systemmove.h"
#include "widgets/image.h"
#include "widgets/panel.h"

#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

// The slots work on the global windows that init creates and cleanup destroys around each row, so
// a size, range or handler changed in one case does not reach the next.
class tst_Movie : public QObject
{
    Q_OBJECT
private slots:
    // When this check fails, Qt Test does not run the test slot, so no slot uses windows that were
    // not made.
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
    void keys_data();
    void keys();
    void clickOnBarJumpsThere_data();
    void clickOnBarJumpsThere();
    void pressOnThumbDrags();
};

void tst_Movie::startsSmallHiddenAndShaped()
{
    QCOMPARE(frmMovie->size(), QSize(134, 39));
    QCOMPARE(frmMovie->pos(), QPoint(338, 110));
    QVERIFY(!frmMovie->isVisible());
    // The shape starts one pixel inside the window: 134 x 39 gives 1, 1, 133, 38. fitToVideo
    // expects the same rule for its other sizes.
    QCOMPARE(frmMovie->mask(), ToQRegion(CreateRoundRectRgn(1, 1, 133, 38, 75, 75)));
    QVERIFY(frmMovie->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(frmMovie->windowFlags() & Qt::FramelessWindowHint);
    // The range before any media is shown. Tests that need a longer bar must raise the maximum
    // first, or their positions are cut to 10.
    QCOMPARE(frmMovie->Tracker->Min(), 0);
    QCOMPARE(frmMovie->Tracker->Max(), 10);
    QCOMPARE(frmMovie->Tracker->PageSize(), 2);
}

void tst_Movie::fitToVideo_data()
{
    // The offscreen screen is 800 x 600.
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QRect>("placed");
    // Where it fits, it grows towards the right and bottom.
    QTest::newRow("320x240") << QSize(320, 240) << QPoint(100, 100) << QRect(100, 100, 354, 279);
    // The frame adds 34 pixels to the width and 39 to the height: 640 + 34 = 674 and 360 + 39 =
    // 399. Sound only has height 0, which leaves just the 39.
    QTest::newRow("640x360") << QSize(640, 360) << QPoint(100, 100) << QRect(100, 100, 674, 399);
    QTest::newRow("sound only") << QSize(320, 0) << QPoint(400, 200) << QRect(400, 200, 354, 39);
    // From 500 the window would end at 1174, so its left edge moves to 800 - 674 = 126. The top
    // stays, since 200 + 399 = 599 still fits.
    QTest::newRow("past the right edge: moved back")
        << QSize(640, 360) << QPoint(500, 200) << QRect(126, 200, 674, 399);
    // The width left for the video is 800 - 34 = 766, and 1080 * 766 / 1920 = 430.9 is cut to 430,
    // which gives 430 + 39 = 469. The left edge has to go to 0.
    QTest::newRow("larger than the screen: scaled down")
        << QSize(1920, 1080) << QPoint(338, 110) << QRect(0, 110, 800, 469);
}

void tst_Movie::fitToVideo()
{
    QFETCH(QSize, video);
    QFETCH(QPoint, from);
    QFETCH(QRect, placed);
    const QSize window = placed.size();
    frmMovie->move(from);
    frmMovie->FitToVideo(video.width(), video.height());
    QCOMPARE(frmMovie->geometry(), placed);
    const QRegion shape = frmMovie->mask();
    QCOMPARE(shape,
             ToQRegion(CreateRoundRectRgn(1, 1, window.width() - 1, window.height() - 1, 75, 75)));
    // The region leaves out its right and bottom bounds, as the Windows call of that name does, so
    // the last pixel inside is width - 2, height - 2. A QRect made from two points includes both.
    QCOMPARE(shape.boundingRect(),
             QRect(QPoint(1, 1), QPoint(window.width() - 2, window.height() - 2)));
    QVERIFY(!shape.contains(QPoint(2, 2))); // a rounded corner
    // The panel fills what the frame strips leave inside the sunken edge; the bar lies on the
    // bottom strip, 24 pixels in from the left and 22 from the right.
    const int edge = TfrmMovie::ClientEdge;
    // The 34 is 17 on each side, the 39 is 17 above and 22 below. For sound only the height comes
    // to 39 - 2 * edge - 39, which qMax holds at 0.
    QCOMPARE(frmMovie->MovieScreen->geometry(),
             QRect(edge + 17, edge + 17, qMax(0, window.width() - 2 * edge - 34),
                   qMax(0, window.height() - 2 * edge - 39)));
    QCOMPARE(frmMovie->Tracker->geometry(),
             QRect(edge + 24, window.height() - edge - 16, window.width() - 2 * edge - 46, 17));
    // The mask must not cut away the middle of the picture, even at the flat sound-only size.
    QVERIFY(shape.contains(frmMovie->MovieScreen->geometry().center()));
}

void tst_Movie::pressesOnFrameAndPanel_data()
{
    QTest::addColumn<int>("target"); // 0 the panel, 1..4 the frame's strips
    QTest::addColumn<Qt::MouseButton>("button");
    // How many system moves the press must start: a left press one, a middle press none.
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
    frmMovie->FitToVideo(320, 240);
    frmMovie->SetVisible(true);
    // The order has to match the target column: the panel first, then the strips by number.
    QWidget *const targets[] = {frmMovie->MovieScreen, frmMovie->Image1, frmMovie->Image2,
                                frmMovie->Image3, frmMovie->Image4};
    QWidget *pressed = targets[target];
    // Only the difference counts, as the counter may already stand above 0 from earlier rows.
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
    // How often OnChange must run for the one step.
    QTest::addColumn<int>("changes");
    // Starting from range 0..100 at position 50.
    QTest::newRow("position") << "position" << 70 << 70 << 1;
    QTest::newRow("same position") << "position" << 50 << 50 << 0;
    // 500 is cut to the maximum of 100, which is still one change from 50.
    QTest::newRow("position past max") << "position" << 500 << 100 << 1;
    // Lowering the maximum drags the position along from 50 to 20, and that counts as a change,
    // though nobody set the position.
    QTest::newRow("max below the position") << "max" << 20 << 20 << 1;
    QTest::newRow("max above the position") << "max" << 2000 << 50 << 0;
    // A maximum under the minimum of 0 is refused whole: the range stays 0..100 and nothing is
    // reported.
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
    // The maximum goes first, because at the starting range of 0..10 a position of 50 would be cut
    // to 10.
    bar->SetMax(100);
    bar->SetPosition(50);
    int seen = 0;
    // Set after the two calls above, so that their changes are not counted. It also takes the
    // place of any handler the bar had, so only the count happens.
    bar->OnChange = [&seen] { ++seen; };
    if (step == "position")
        bar->SetPosition(value);
    else if (step == "max")
        bar->SetMax(value);
    else
        bar->SetMin(value);
    QCOMPARE(bar->Position(), position);
    QCOMPARE(seen, changes);
    QVERIFY(bar->Min() <= bar->Max());
}

void tst_Movie::trackerChangeWithoutMediaDoesNothing()
{
    // Raised first so that 3000 is within the range and really is a change of position.
    frmMovie->Tracker->SetMax(5000);
    frmMovie->Tracker->SetPosition(3000); // runs the seek logic: no media, no engine
    QCOMPARE(frmVelloren->Player->DeviceID(), 0);
    QVERIFY(!frmVelloren->Player->EngineStarted());
}

void tst_Movie::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("asked"); // pause, seek or nothing
    QTest::addColumn<int>("to");        // the bar's position afterwards
    QTest::newRow("space pauses and plays") << int(Qt::Key_Space) << 10000 << "pause" << 10000;
    QTest::newRow("left seeks back 5 s") << int(Qt::Key_Left) << 10000 << "seek" << 5000;
    QTest::newRow("right seeks on 5 s") << int(Qt::Key_Right) << 10000 << "seek" << 15000;
    // 3000 - 5000 falls below 0 and is cut there. The position still changed, so the seek is sent.
    QTest::newRow("left stops at the start") << int(Qt::Key_Left) << 3000 << "seek" << 0;
    QTest::newRow("right stops at the end") << int(Qt::Key_Right) << 18000 << "seek" << 20000;
    // The bar already stands at its maximum, so the key changes nothing and no seek may be asked
    // for.
    QTest::newRow("right at the end") << int(Qt::Key_Right) << 20000 << "nothing" << 20000;
    QTest::newRow("other keys") << int(Qt::Key_Up) << 10000 << "nothing" << 10000;
}

void tst_Movie::keys()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(QString, asked);
    QFETCH(int, to);
    frmMovie->ShowMedia(QSize(320, 240), 20000);
    frmMovie->FollowPlayback(from);
    // The spies start after ShowMedia and FollowPlayback, so they record only what the keys cause.
    QSignalSpy pause(frmMovie, &TfrmMovie::PauseRequested);
    QSignalSpy seek(frmMovie, &TfrmMovie::SeekRequested);
    QTest::keyClick(frmMovie, Qt::Key(key));
    QCOMPARE(pause.count(), asked == "pause" ? 1 : 0);
    QCOMPARE(seek.count(), asked == "seek" ? 1 : 0);
    if (asked == "seek")
        QCOMPARE(seek.first().first().toInt(), to);
    // The bar shows the new place at once; no player is running here that could report it back.
    QCOMPARE(frmMovie->Tracker->Position(), to);
    // Ctrl with a key is not the key.
    QTest::keyClick(frmMovie, Qt::Key(key), Qt::ControlModifier);
    // The total still has to be what the plain key left, so the press with Ctrl added nothing.
    QCOMPARE(pause.count() + seek.count(), asked == "nothing" ? 0 : 1);
}

void tst_Movie::clickOnBarJumpsThere_data()
{
    QTest::addColumn<double>("fraction"); // of the bar's width, where the click lands
    QTest::newRow("a quarter") << 0.25;
    QTest::newRow("three quarters") << 0.75;
    QTest::newRow("the left end") << 0.0;
    QTest::newRow("the right end") << 0.999;
}

void tst_Movie::clickOnBarJumpsThere()
{
    QFETCH(double, fraction);
    const int length = 100000;
    frmMovie->ShowMedia(QSize(320, 240), length);
    // Bar width and thumb place are read below, so the window has to be laid out and shown first.
    QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
    TTrackBar *bar = frmMovie->Tracker;
    frmMovie->FollowPlayback(length / 2);
    QSignalSpy seek(frmMovie, &TfrmMovie::SeekRequested);
    const QPoint at(qRound(fraction * (bar->width() - 1)), bar->height() / 2);
    // Playback stands in the middle. A click on that very spot would take hold of the thumb
    // instead of jumping, so such a row is skipped.
    if (QStyle::sliderValueFromPosition(0, length, at.x(), bar->width()) == length / 2)
        QSKIP("the click lands on the thumb");
    QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    // Not a page (Length/25) towards the click but the point itself: within the few pixels the
    // thumb's half takes at the ends, and a pixel's worth of the length elsewhere.
    const int want = qRound(fraction * length);
    // The length one pixel stands for, rounded up. On a bar 300 pixels wide it is 100000 / 300 + 1
    // = 334, so the check allows 20 * 334 = 6680 either way.
    const int pixel = length / bar->width() + 1;
    QVERIFY2(qAbs(bar->Position() - want) <= 20 * pixel,
             qPrintable(QStringLiteral("%1 for %2").arg(bar->Position()).arg(want)));
    // One click asks for one seek, and to the same place the bar shows.
    QCOMPARE(seek.count(), 1);
    QCOMPARE(seek.first().first().toInt(), bar->Position());
}

void tst_Movie::pressOnThumbDrags()
{
    const int length = 100000;
    frmMovie->ShowMedia(QSize(320, 240), length);
    QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
    TTrackBar *bar = frmMovie->Tracker;
    frmMovie->FollowPlayback(length / 2);
    // Describes the bar to its style as it stands now, to learn where the thumb is drawn; range
    // and position have to be the bar's own or the rectangle lies elsewhere.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->Min();
    option.maximum = bar->Max();
    option.sliderPosition = option.sliderValue = bar->Position();
    const QRect thumb =
        bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
    QVERIFY(!thumb.isEmpty());
    // A press on the thumb moves nothing; the drag then carries it.
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QCOMPARE(bar->Position(), length / 2);
    QTest::mouseMove(bar, thumb.center() + QPoint(bar->width() / 4, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(bar->width() / 4, 0));
    // A quarter of the width should carry 50000 to about 75000. Asking for more than 62500, half
    // that way, leaves room for the style's margins.
    QVERIFY2(bar->Position() > length / 2 + length / 8,
             qPrintable(QString::number(bar->Position())));
}

QTEST_MAIN(tst_Movie)
#include "tst_movie.moc"
