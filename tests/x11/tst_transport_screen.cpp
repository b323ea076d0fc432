#include "app/windowset.h"
#include "controls/leftctl.h"
#include "controls/middlectl.h"
#include "controls/rightctl.h"
#include "core/placement.h"
#include "core/stacking.h"
#include "main/velloren.h"
#include "movie/movie.h"
#include "platform/x11.h"
#include "screenevidence.h"
#include "serverposition.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QScreen>
#include <QTimer>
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
    void staysBelowModalDialog_data();
    void staysBelowModalDialog();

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
    keepScreenOnFailure();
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

    emit frmVelloren->LampStateChanged(lamps::State::Playing);
    QTRY_COMPARE(at(screen(), x + 88, y + 17), QColor(Qt::green));
    const QImage lit = screen();
    QCOMPARE(at(lit, x + 160, y + 20), QColor(Qt::black));
}

// Unlocked: three windows in a row at the corner, painted with the same lamps.
void tst_TransportScreen::looseRow()
{
    emit frmVelloren->LampStateChanged(
        lamps::State::Paused); // painted while the loose windows are hidden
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

    emit frmVelloren->LampStateChanged(lamps::State::Paused);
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

namespace {

// Counts the mouse presses that reach the preview window. A window manager that raises a window
// on a click passes the click on to the window only once it has restacked.
class PreviewPresses : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A second click soon after the first comes as a double click.
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick;
        if (press && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == frmMovie)
            ++count;
        return false;
    }
};

} // namespace

// The preview shown over the transport windows, then clicked (the window manager raises what is
// clicked) and moved: the transport windows are above it whenever the preview gets a click, and
// stay where they were. Hidden, the preview leaves them shown; shown again, it ties them again.
void tst_TransportScreen::staysAbovePreview()
{
    QFETCH(bool, locked);
    frmVelloren->ControlsLocked = locked;
    frmVelloren->ShowControls();
    TForm *stop = frmCtlRight;
    QVERIFY(QTest::qWaitForWindowExposed(stop));
    const QPoint stopAt = corner + QPoint(locked ? 0 : 55, 0);
    QTRY_COMPARE(stop->geometry().topLeft(), stopAt);
    QList<TForm *> shown{frmCtlRight};
    if (!locked)
        shown << frmCtlLeft << frmCtlMiddle;
    QList<quint32> controls;
    QList<QRect> places;
    for (TForm *control : shown) {
        controls << quint32(control->winId());
        places << control->geometry();
    }
    const auto where = [&] {
        QList<QRect> now;
        for (TForm *control : shown)
            now << control->geometry();
        return now;
    };
    const quint32 preview = quint32(frmMovie->winId());
    const auto above = [&] { return !stacking::anyBelow(StackingOrder(), preview, controls); };
    // The stop lamp (red while stopped) shows on the screen.
    const QPoint lamp = corner + (locked ? QPoint(160, 20) : QPoint(55 + 56, 20));
    const auto lampShows = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(lamp) ==
               QColor(Qt::red);
    };
    PreviewPresses presses;
    qApp->installEventFilter(&presses);

    for (int round = 0; round < 2; ++round) {
        frmMovie->move(corner - QPoint(20, 20));
        frmMovie->FitToVideo(320, 240);
        frmMovie->SetVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
        QTRY_VERIFY(StackingOrder().contains(preview));
        // Where the server has the preview: under load Qt can be left with a stale position of a
        // window the window manager has just framed anew.
        const auto onServer = [] { return QRect(serverPosition(frmMovie), frmMovie->size()); };
        QTRY_VERIFY2(onServer().contains(lamp),
                     qPrintable(QStringLiteral("round %1: the preview at %2,%3 %4x%5 (Qt: %6,%7)")
                                    .arg(round)
                                    .arg(onServer().x())
                                    .arg(onServer().y())
                                    .arg(frmMovie->width())
                                    .arg(frmMovie->height())
                                    .arg(frmMovie->x())
                                    .arg(frmMovie->y())));
        QTRY_VERIFY(above());
        QTRY_VERIFY(lampShows());

        // Clicks on the preview, away from the transport windows.
        const QPoint onPreview = onServer().center() + QPoint(0, 60);
        for (const char *button : {"3", "3", "2"}) {
            const int before = presses.count;
            QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                                       {"mousemove", QString::number(onPreview.x()),
                                        QString::number(onPreview.y()), "click", button}),
                     0);
            QTRY_VERIFY(presses.count > before);
            // Raised in the same restack as the preview, before the click came through.
            QVERIFY(above());
            QTRY_VERIFY(lampShows());
        }
        // The window manager moves them neither with a moved preview nor with a hidden one.
        const QPoint movedTo = onServer().topLeft() + QPoint(30, 10);
        frmMovie->move(movedTo);
        QTRY_COMPARE(serverPosition(frmMovie), movedTo);
        QVERIFY(above());
        QCOMPARE(where(), places);
        frmMovie->SetVisible(false);
        QTRY_VERIFY(!StackingOrder().contains(preview));
        QTRY_VERIFY(lampShows());
        for (TForm *control : shown)
            QVERIFY(control->isVisible() && !Minimized(control));
        QCOMPARE(where(), places);
    }

    // Switched to the other layout with the preview gone, the windows shown anew take their
    // places at the corner as ever.
    frmVelloren->ControlsLocked = !locked;
    frmVelloren->ControlsRelayout = true;
    frmVelloren->ShowControls();
    QTRY_COMPARE(stop->geometry().topLeft(), corner + QPoint(locked ? 55 : 0, 0));
    if (locked) {
        QTRY_COMPARE(frmCtlLeft->geometry().topLeft(), corner);
        QTRY_COMPARE(frmCtlMiddle->geometry().topLeft(), corner + QPoint(45, 0));
    }
    const QPoint otherLamp = corner + (locked ? QPoint(55 + 56, 20) : QPoint(160, 20));
    QTRY_COMPARE(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(otherLamp),
                 QColor(Qt::red));
}

void tst_TransportScreen::staysBelowModalDialog_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("preview");
    QTest::newRow("folder dialog over the strip") << "folder" << true << false;
    QTest::newRow("folder dialog over the loose row and the preview") << "folder" << false << true;
    QTest::newRow("message box over the strip") << "message" << true << false;
    // A progress dialog blocks its owner only, the main window, not the transport windows.
    QTest::newRow("window-modal progress over the strip and the preview")
        << "progress" << true << true;
}

namespace {

// Saves the screen where the test's evidence goes (E2E_EVIDENCE), for a look at what was seen.
void keepScreen(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("E2E_EVIDENCE");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

// A modal dialog of the program, opened while the transport windows (and the preview) are shown
// and laid over them, covers them: the window manager stacks them below it, and the screen shows
// the dialog where the stop lamp was. Closed, they are back on top of other windows.
void tst_TransportScreen::staysBelowModalDialog()
{
    QFETCH(QString, dialog);
    QFETCH(bool, locked);
    QFETCH(bool, preview);
    frmVelloren->ControlsLocked = locked;
    frmVelloren->ControlsRelayout = true;
    frmVelloren->ShowControls();
    QList<TForm *> covered{frmCtlRight};
    if (!locked)
        covered << frmCtlLeft << frmCtlMiddle;
    for (TForm *control : covered)
        QVERIFY(QTest::qWaitForWindowExposed(control));
    QTRY_COMPARE(frmCtlRight->geometry().topLeft(), corner + QPoint(locked ? 0 : 55, 0));
    const QPoint lamp = corner + (locked ? QPoint(160, 20) : QPoint(55 + 56, 20));
    const auto lampColour = [&] {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(lamp);
    };
    if (preview) {
        frmMovie->move(corner - QPoint(20, 20));
        frmMovie->FitToVideo(320, 240);
        frmMovie->SetVisible(true);
        QVERIFY(QTest::qWaitForWindowExposed(frmMovie));
        QTRY_VERIFY(StackingOrder().contains(quint32(frmMovie->winId())));
        covered << frmMovie;
    }
    QTRY_COMPARE(lampColour(), QColor(Qt::red));
    QList<quint32> ids;
    for (TForm *form : covered)
        ids << quint32(form->winId());

    // The dialog runs its own event loop: it is watched from a timer inside it, and closed.
    QString failure = QStringLiteral("no dialog appeared");
    bool moved = false;
    QElapsedTimer since;
    since.start();
    QTimer watch;
    watch.setInterval(50);
    connect(&watch, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) {
            if (since.elapsed() > 20000)
                watch.stop(); // a dialog that never showed: the command returns by itself
            return;
        }
        const quint32 id = quint32(box->winId());
        const QList<quint32> order = StackingOrder();
        if (!order.contains(id)) {
            failure = QStringLiteral("the dialog is not in the window manager's stacking order");
        } else if (!moved) {
            // Laid over the transport windows (a dialog opens over the middle of its owner).
            box->move(corner - QPoint(30, 30));
            moved = true;
            failure = QStringLiteral("the dialog did not reach its new place");
        } else if (!QRect(serverPosition(box), box->size()).contains(lamp)) {
            failure = QStringLiteral("the dialog did not reach its new place");
        } else {
            // Every covered window is stacked, each of them below the dialog.
            failure.clear();
            for (quint32 window : ids)
                if (!order.contains(window) || order.indexOf(window) > order.indexOf(id))
                    failure = QStringLiteral("a transport window or the preview is stacked "
                                             "above the dialog");
        }
        if (failure.isEmpty() && lampColour() == QColor(Qt::red))
            failure = QStringLiteral("the stop lamp shows through the dialog");
        if (failure.isEmpty() || since.elapsed() > 20000) {
            keepScreen(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                       QStringLiteral("dialog-") + dialog + (locked ? "-strip" : "-loose"));
            watch.stop();
            box->close();
        }
    });
    watch.start();
    if (dialog == QLatin1String("folder")) {
        frmVelloren->lstFiles->Add("/m/one.mp3");
        frmVelloren->CopyPlaylistToFolder(); // the folder chooser, cancelled
        frmVelloren->lstFiles->Clear();
    } else if (dialog == QLatin1String("progress")) {
        QProgressDialog progress(QStringLiteral("Copying files"), QStringLiteral("Cancel"), 0, 100,
                                 frmVelloren);
        progress.setWindowModality(Qt::WindowModal);
        progress.exec();
    } else {
        dialogs::scriptAnswers(false);
        ShowMessage(QStringLiteral("A question over the transport buttons"));
        dialogs::scriptAnswers(true);
    }
    watch.stop();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));

    // Closed: the lamp shows again, and the windows are on top of others once more: a window of
    // another kind raised over them stays below them.
    QTRY_COMPARE(lampColour(), QColor(Qt::red));
    QWidget other;
    other.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    other.setGeometry(QRect(corner - QPoint(40, 40), QSize(400, 300)));
    QPalette ground = other.palette();
    ground.setColor(QPalette::Window, Qt::blue);
    other.setPalette(ground);
    other.setAutoFillBackground(true);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.raise();
    const quint32 otherId = quint32(other.winId());
    QTRY_VERIFY(StackingOrder().contains(otherId));
    QTRY_VERIFY(!stacking::anyBelow(StackingOrder(), otherId, ids));
    QTRY_COMPARE(lampColour(), QColor(Qt::red));
    if (preview)
        frmMovie->SetVisible(false);
}

QTEST_MAIN(tst_TransportScreen)
#include "tst_transport_screen.moc"
