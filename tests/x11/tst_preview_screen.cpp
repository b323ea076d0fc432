// The preview on a real X server: the video's picture shows inside the rounded preview window.

#include "app/windowset.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "picturematch.h"
#include "platform/mediaplayer.h"
#include "screenevidence.h"
#include "serverposition.h"
#include "testmedia.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"
#include "widgets/panel.h"

#include <QDir>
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
    void screenSizedPreviewFitsWorkArea_data();
    void screenSizedPreviewFitsWorkArea();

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

void tst_PreviewScreen::screenSizedPreviewFitsWorkArea_data()
{
    QTest::addColumn<QList<int>>("strut"); // left, right, top, bottom
    QTest::addColumn<QSize>("video");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("panel at the top, video of the screen's size")
        << QList<int>{0, 0, 48, 0} << QSize(1280, 1024) << QPoint(100, 100);
    QTest::newRow("panel at the bottom, preview placed over it")
        << QList<int>{0, 0, 0, 60} << QSize(1280, 720) << QPoint(0, 600);
    QTest::newRow("panel on the left, video larger than the screen")
        << QList<int>{64, 0, 0, 0} << QSize(1920, 1080) << QPoint(0, 0);
}

namespace {

// A desktop panel: a window that reserves a band along one edge of the screen (EWMH struts),
// which the window manager leaves out of the work area.
class Panel : public QWidget
{
public:
    Panel(const QRect &screen, const QList<int> &strut)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    {
        const int left = strut[0], right = strut[1], top = strut[2], bottom = strut[3];
        if (top)
            setGeometry(0, 0, screen.width(), top);
        else if (bottom)
            setGeometry(0, screen.height() - bottom, screen.width(), bottom);
        else if (left)
            setGeometry(0, 0, left, screen.height());
        else
            setGeometry(screen.width() - right, 0, right, screen.height());
        QPalette ground = palette();
        ground.setColor(QPalette::Window, Qt::magenta);
        setPalette(ground);
        setAutoFillBackground(true);
        show();
        const QString id = QString::number(winId());
        // left, right, top, bottom, then the span of each along its edge.
        const QList<int> partial{left, right,
                                 top,  bottom,
                                 0,    screen.height() - 1,
                                 0,    screen.height() - 1,
                                 0,    screen.width() - 1,
                                 0,    screen.width() - 1};
        QStringList values;
        for (int v : partial)
            values << QString::number(v);
        m_set = QProcess::execute(QStringLiteral("xprop"),
                                  {"-id", id, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
                                   "_NET_WM_STRUT_PARTIAL", values.join(',')}) == 0 &&
                QProcess::execute(QStringLiteral("xprop"),
                                  {"-id", id, "-f", "_NET_WM_STRUT", "32c", "-set", "_NET_WM_STRUT",
                                   values.mid(0, 4).join(',')}) == 0;
    }
    bool set() const { return m_set; }

private:
    bool m_set = false;
};

} // namespace

// With a panel on the screen the preview of a video as large as the screen fits the work area
// (the screen without the panel): it covers none of the panel, and the video keeps its shape.
void tst_PreviewScreen::screenSizedPreviewFitsWorkArea()
{
    QFETCH(QList<int>, strut);
    QFETCH(QSize, video);
    QFETCH(QPoint, placed);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    // (A case that failed may have left its panel going a moment.)
    QTRY_COMPARE(screen->availableGeometry(), whole);
    const QRect work = whole.adjusted(strut[0], strut[2], -strut[1], -strut[3]);
    {
        Panel panel(whole, strut);
        QVERIFY(panel.set());
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_COMPARE(screen->availableGeometry(), work);

        frmMovie->move(placed);
        frmMovie->ShowMedia(video, 60000);
        QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
        const auto onServer = [] { return QRect(serverPosition(frmMovie), frmMovie->size()); };
        QTRY_VERIFY2(work.contains(onServer()),
                     qPrintable(QStringLiteral("the preview at %1,%2 %3x%4")
                                    .arg(onServer().x())
                                    .arg(onServer().y())
                                    .arg(onServer().width())
                                    .arg(onServer().height())));
        // As large as the work area lets it be, one way or the other.
        const QRect window = onServer();
        QVERIFY(window.width() == work.width() || window.height() == work.height());
        const QSize shown = frmMovie->MovieScreen->size();
        QVERIFY2(qAbs(double(shown.width()) / shown.height() -
                      double(video.width()) / video.height()) < 0.02,
                 qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));

        // The whole panel still shows: its edge beside the preview is the panel's colour.
        QImage shot;
        const auto panelShows = [&] {
            shot = screen->grabWindow(0).toImage();
            const QRect band = panel.geometry();
            for (int i = 0; i < 64; ++i) {
                const QPoint inner = strut[2]   ? QPoint(band.width() * i / 64, band.bottom())
                                     : strut[3] ? QPoint(band.width() * i / 64, band.top())
                                                : QPoint(band.right(), band.height() * i / 64);
                if (shot.pixelColor(inner) != QColor(Qt::magenta))
                    return false;
            }
            // And the preview is there beside it.
            return shot.pixelColor(window.center().x(), window.top() + 10) == QColor(0, 0, 128);
        };
        QTRY_VERIFY(panelShows());
        const QString folder = qEnvironmentVariable("E2E_EVIDENCE");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            shot.save(QDir(folder).filePath(
                QStringLiteral("workarea-%1.png").arg(QTest::currentDataTag()).replace(' ', '_')));
        frmMovie->SetVisible(false);
    }
    // The panel gone, the work area is the whole screen again for the next case.
    QTRY_COMPARE(screen->availableGeometry(), whole);
}

QTEST_MAIN(tst_PreviewScreen)
#include "tst_preview_screen.moc"
