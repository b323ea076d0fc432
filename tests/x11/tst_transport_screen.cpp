#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/placement.h"
#include "core/stacking.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/dialogs.h"
#include "platform/x11.h"

#include <QProcess>
#include <QScreen>
#include <QtTest>

// The transport windows on a real X server: what the screen shows of them, and where.
class tst_TransportScreen : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void strip();
    void looseRow();
    void staysAbovePreview_data();
    void staysAbovePreview();

private:
    QImage screen();
    QColor at(const QImage &shot, int x, int y) { return shot.pixelColor(x, y); }
    QPoint corner;
};

void tst_TransportScreen::init()
{
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
    corner = QPoint(300, 200);
    // The main window centres itself when first shown; move it once that has happened.
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    QTRY_COMPARE(frmVelloren->pos(), placement::desktopCentre(desktop, frmVelloren->size()));
    frmVelloren->move(corner);
    QTRY_COMPARE(frmVelloren->geometry().topLeft(), corner);
}

void tst_TransportScreen::cleanup()
{
    DestroyWindowSet();
}

QImage tst_TransportScreen::screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// The strip sits in the main window's open corner, cut to its three buttons, its stop lamp red.
void tst_TransportScreen::strip()
{
    frmVelloren->ShowControls();
    QVERIFY(QTest::qWaitForWindowExposed(frmCtlRight));
    QTRY_COMPARE(frmCtlRight->geometry().topLeft(), corner);
    const int x = corner.x(), y = corner.y();
    // Shown once the stop lamp is on the screen.
    QTRY_COMPARE(at(screen(), x + 160, y + 20), QColor(Qt::red));
    const QImage shot = screen();
    QCOMPARE(at(shot, x + 16, y + 20), QColor(Qt::black)); // pause bar
    QCOMPARE(at(shot, x + 88, y + 17), QColor(Qt::black)); // play triangle
    // Between the buttons and around them the strip's ground is cut away.
    const QColor ground(246, 247, 249);
    QVERIFY(at(shot, x + 50, y + 20) != ground);
    QVERIFY(at(shot, x + 125, y + 20) != ground);
    QVERIFY(at(shot, x + 0, y + 20) != ground);

    frmCtlRight->ShowPlaying(true);
    QTRY_COMPARE(at(screen(), x + 88, y + 17), QColor(Qt::green));
    const QImage lit = screen();
    QCOMPARE(at(lit, x + 160, y + 20), QColor(Qt::black));
}

// Unlocked: three windows in a row at the corner, painted with the same lamps.
void tst_TransportScreen::looseRow()
{
    frmCtlRight->ShowPaused(true); // painted while the loose windows are hidden
    frmVelloren->ControlsLocked = false;
    frmVelloren->ShowControls();
    QVERIFY(QTest::qWaitForWindowExposed(frmCtlLeft));
    QVERIFY(QTest::qWaitForWindowExposed(frmCtlMiddle));
    QVERIFY(QTest::qWaitForWindowExposed(frmCtlRight));
    QTRY_COMPARE(frmCtlLeft->geometry().topLeft(), corner);
    QTRY_COMPARE(frmCtlMiddle->geometry().topLeft(), corner + QPoint(45, 0));
    QTRY_COMPARE(frmCtlRight->geometry().topLeft(), corner + QPoint(55, 0));
    const int x = corner.x(), y = corner.y();
    QTRY_COMPARE(at(screen(), x + 55 + 56, y + 20), QColor(Qt::red));
    const QImage shot = screen();
    // The player is stopped: stop red, the others black.
    QCOMPARE(at(shot, x + 16, y + 18), QColor(Qt::black));      // pause window bars
    QCOMPARE(at(shot, x + 45 + 20, y + 17), QColor(Qt::black)); // play window triangle
    QCOMPARE(at(shot, x + 55 + 56, y + 20), QColor(Qt::red));   // stop block
    // The lone stop window shows nothing of the strip's pause and play buttons.
    QVERIFY(at(shot, x + 55 + 20, y + 20) != QColor(Qt::red));

    frmCtlRight->ShowPaused(true);
    QTRY_COMPARE(at(screen(), x + 16, y + 18), QColor(Qt::yellow));
    const QImage paused = screen();
    QCOMPARE(at(paused, x + 55 + 56, y + 20), QColor(Qt::black));
}

void tst_TransportScreen::staysAbovePreview_data()
{
    QTest::addColumn<bool>("locked");
    QTest::newRow("strip") << true;
    QTest::newRow("loose row") << false;
}

// The preview shown over the transport windows, then clicked (the window manager raises what is
// clicked): the transport windows come back above it each time, where they were.
void tst_TransportScreen::staysAbovePreview()
{
    // Known fault, still open: after a click on the preview the transport windows sometimes come
    // back on top only after about five seconds (seen in up to 6 of 10 runs on a loaded machine,
    // never with the real program); its cause is not found yet.
    if (qEnvironmentVariableIsEmpty("VELLOREN_KNOWN_FAULTS"))
        QSKIP("set VELLOREN_KNOWN_FAULTS=1 to run: the raise after a click can lag by seconds");
    QFETCH(bool, locked);
    frmVelloren->ControlsLocked = locked;
    frmVelloren->ShowControls();
    TForm *stop = frmCtlRight;
    QVERIFY(QTest::qWaitForWindowExposed(stop));
    const QPoint stopAt = corner + QPoint(locked ? 0 : 55, 0);
    QTRY_COMPARE(stop->geometry().topLeft(), stopAt);
    QList<quint32> controls{quint32(frmCtlRight->winId())};
    if (!locked)
        controls << quint32(frmCtlLeft->winId()) << quint32(frmCtlMiddle->winId());
    const auto above = [&] {
        return !stacking::anyBelow(StackingOrder(), quint32(frmMovie->winId()), controls);
    };
    // The stop lamp (red while stopped) shows on the screen.
    const QPoint lamp = corner + (locked ? QPoint(160, 20) : QPoint(55 + 56, 20));
    const auto lampShows = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(lamp) ==
               QColor(Qt::red);
    };

    frmMovie->move(corner - QPoint(20, 20));
    frmMovie->FitToVideo(320, 240);
    frmMovie->SetVisible(true);
    QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
    QTRY_VERIFY(frmMovie->geometry().contains(lamp));
    QTRY_VERIFY(above());
    QTRY_VERIFY(lampShows());

    // Clicks on the preview, away from the transport windows.
    const QPoint onPreview = frmMovie->geometry().center() + QPoint(0, 60);
    for (const char *button : {"3", "3", "2"}) {
        QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                   {"mousemove", QString::number(onPreview.x()),
                                    QString::number(onPreview.y()), "click", button}),
                 0);
        QTRY_VERIFY(above());
        QTRY_VERIFY(lampShows());
    }
    QCOMPARE(stop->geometry().topLeft(), stopAt);
    frmMovie->SetVisible(false);
}

QTEST_MAIN(tst_TransportScreen)
#include "tst_transport_screen.moc"
