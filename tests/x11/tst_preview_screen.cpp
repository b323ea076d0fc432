// The preview on a real X server: the video's picture shows inside the rounded preview window.

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "picturematch.h"
#include "platform/mediaplayer.h"
#include "screenevidence.h"
#include "testmedia.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"
#include "widgets/panel.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_PreviewScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { keepScreenOnFailure(); }
    void videoFrameShowsInsideWindow();
    void pressesOnVideoReachPanel();

private:
    QTemporaryDir m_dir;
    QString m_video;
    QImage m_reference;
};

void tst_PreviewScreen::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Still colour bars: every frame is the same picture, and its top differs from its bottom.
    // Long enough to stay open while the pointer presses on it.
    m_video = TestMedia::clip(QStringLiteral("bars.mp4"));
    // The picture as the engine should show it in the preview window's panel, inside the
    // window's sunken edge: 2 pixels less on each side.
    const QString reference = TestMedia::clip(QStringLiteral("bars-316x236.png"));
    QVERIFY2(m_reference.load(reference), qPrintable(reference));
    m_reference = m_reference.convertToFormat(QImage::Format_RGB32);
    // Real picture output; no sound device is needed.
    TMediaPlayer::SetTestOptions({{"ao", "null"}});
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
}

void tst_PreviewScreen::cleanupTestCase()
{
    DestroyWindowSet();
}

void tst_PreviewScreen::videoFrameShowsInsideWindow()
{
    frmVelloren->lstFiles->Add(QFile::encodeName(m_video));
    frmVelloren->lstFiles->SetItemIndex(0);
    frmMovie->move(100, 100);
    frmVelloren->PlaySelected();
    // Shown once the engine has opened the file.
    QTRY_VERIFY(frmMovie->isVisible() || !dialogs::asked().isEmpty());
    QVERIFY2(dialogs::asked().isEmpty(),
             qPrintable(dialogs::asked().isEmpty() ? QString() : dialogs::asked().first().text));
    QVERIFY(frmMovie->isVisible());
    QCOMPARE(frmMovie->size(), QSize(354, 279));
    QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
    QVERIFY2(QTest::qWaitFor([] { return frmVelloren->Player->FramesShown() > 0; }, 10000),
             "no frame was drawn");
    frmVelloren->PausePreview();

    // The window manager reports the window's place a moment after showing it.
    QTRY_COMPARE(frmMovie->geometry().topLeft(), QPoint(100, 100));
    const QRect panel = frmMovie->MovieScreen->geometry();
    QCOMPARE(panel.size(), m_reference.size());
    // The picture fills the panel, upright: compare a grid of points away from the bars' edges.
    // The window system shows the last frame a moment after it was drawn: take screenshots until
    // it is there.
    QImage shot;
    int compared = 0, matched = 0;
    auto showsVideo = [&] {
        const QPoint origin = frmMovie->mapToGlobal(QPoint(0, 0));
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(0, origin.x(), origin.y(), frmMovie->width(), frmMovie->height())
                   .toImage()
                   .convertToFormat(QImage::Format_RGB32);
        matched = matchingPoints(shot, panel.topLeft(), m_reference, &compared);
        return compared > 100 && matched >= compared * 9 / 10;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(
        showsVideo(),
        qPrintable(QStringLiteral("%1 of %2 points match the video").arg(matched).arg(compared)),
        10000);
    QCOMPARE(shot.size(), frmMovie->size());
    shot.save(m_dir.filePath(QStringLiteral("shot.png")));

    // Around the picture: the navy frame inside the rounded outline, the desktop outside it.
    const QRgb navy = qRgb(0, 0, 128);
    QCOMPARE(shot.pixel(10, frmMovie->height() / 2), navy);
    QCOMPARE(shot.pixel(frmMovie->width() / 2, 10), navy);
    QVERIFY(shot.pixel(2, 2) != navy);
    QVERIFY(shot.pixel(frmMovie->width() - 3, frmMovie->height() - 3) != navy);

    frmVelloren->StopPreview();
    QVERIFY(QTest::qWaitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 5000));
}

// The picture lies in a window of its own over the panel; presses of the real pointer on it
// still reach the panel: a right press pauses and the next one resumes.
void tst_PreviewScreen::pressesOnVideoReachPanel()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("xdotool is needed to press the real pointer");
    frmVelloren->lstFiles->SetItemIndex(0);
    frmMovie->move(100, 100);
    frmVelloren->PlaySelected();
    QTRY_VERIFY(frmMovie->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
    QTRY_COMPARE(frmMovie->geometry().topLeft(), QPoint(100, 100));
    const int before = frmVelloren->Player->FramesShown();
    QVERIFY(QTest::qWaitFor([&] { return frmVelloren->Player->FramesShown() > before; }, 10000));
    QCOMPARE(frmVelloren->Player->Mode(), int(mpPlaying));

    const QPoint centre =
        frmMovie->MovieScreen->mapToGlobal(frmMovie->MovieScreen->rect().center());
    auto rightClick = [&centre] {
        return QProcess::execute(
            QStringLiteral("xdotool"),
            {"mousemove", QString::number(centre.x()), QString::number(centre.y()), "click", "3"});
    };
    QCOMPARE(rightClick(), 0);
    QTRY_COMPARE(frmVelloren->Player->Mode(), int(mpPaused));
    QCOMPARE(rightClick(), 0);
    QTRY_COMPARE(frmVelloren->Player->Mode(), int(mpPlaying));

    frmVelloren->StopPreview();
    QVERIFY(QTest::qWaitFor([] { return frmVelloren->Player->DeviceID() == 0; }, 5000));
}

QTEST_MAIN(tst_PreviewScreen)
#include "tst_preview_screen.moc"
