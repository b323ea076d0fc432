#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/placement.h"
#include "main/velloren.h"
#include "platform/dialogs.h"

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

QTEST_MAIN(tst_TransportScreen)
#include "tst_transport_screen.moc"
