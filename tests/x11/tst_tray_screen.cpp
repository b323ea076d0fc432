#include "app/windowset.h"
#include "main/velloren.h"
#include "screenevidence.h"
#include "widgets/dialogs.h"

#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QtTest>

// The tray icon in a real tray host, clicked with the real pointer.
class tst_TrayScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { keepScreenOnFailure(); }
    void iconInTheTray();
    void rightClickOpensTheMenu();
    void leftClickOpensTheMenu();

private:
    void click(int button);
    void checkMenuAtCursor();
};

namespace {
QPoint iconCentre();
}

void tst_TrayScreen::initTestCase()
{
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
}

void tst_TrayScreen::cleanupTestCase()
{
    DestroyWindowSet();
}

namespace {

// The icon's centre on the screen: the small window of this process docked in the tray. (The
// icon's own geometry() does not follow the tray host's reparenting.)
QPoint iconCentre()
{
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("for w in $(xdotool search --onlyvisible --pid %1); do "
                            "eval $(xdotool getwindowgeometry --shell $w); "
                            "[ $WIDTH -ge 16 ] && [ $WIDTH -le 64 ] && [ $HEIGHT -le 64 ] && "
                            "echo $((X + WIDTH / 2)) $((Y + HEIGHT / 2)); done")
                 .arg(QCoreApplication::applicationPid())});
    p.waitForFinished();
    const QStringList xy =
        QString::fromLatin1(p.readAllStandardOutput())
            .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return xy.size() >= 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint(-1, -1);
}

} // namespace

void tst_TrayScreen::click(int button)
{
    const QPoint c = iconCentre();
    QVERIFY(c.x() >= 0);
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(c.x()),
                                QString::number(c.y()), QStringLiteral("click"),
                                QString::number(button)}),
             0);
}

void tst_TrayScreen::iconInTheTray()
{
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    QVERIFY(frmVelloren->TrayIcon->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(iconCentre().x() >= 0, 10000);
    QCOMPARE(frmVelloren->TrayIcon->toolTip(), QStringLiteral("Velloren"));
}

// The menu's top-left corner is put at the cursor; in the tray's corner of the screen there is
// no room, so the menu opens above the cursor and is pushed left to stay on the screen.
void tst_TrayScreen::checkMenuAtCursor()
{
    const QRect menu = frmVelloren->PopupMenu->geometry();
    const QPoint cursor = QCursor::pos();
    const bool atX = menu.left() <= cursor.x() && cursor.x() <= menu.right() + 1;
    const bool atY = menu.top() == cursor.y() || menu.bottom() + 1 == cursor.y();
    QVERIFY2(atX && atY, qPrintable(QStringLiteral("menu at %1,%2 to %3,%4, cursor at %5,%6")
                                        .arg(menu.left())
                                        .arg(menu.top())
                                        .arg(menu.right())
                                        .arg(menu.bottom())
                                        .arg(cursor.x())
                                        .arg(cursor.y())));
}

// A right click opens the same menu as a left click.
void tst_TrayScreen::rightClickOpensTheMenu()
{
    click(3);
    QTRY_VERIFY(frmVelloren->PopupMenu->isVisible());
    checkMenuAtCursor();
    frmVelloren->PopupMenu->hide();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

void tst_TrayScreen::leftClickOpensTheMenu()
{
    click(1);
    QTRY_VERIFY(frmVelloren->PopupMenu->isVisible());
    checkMenuAtCursor();
    // Minimize from the menu with the real pointer.
    const QRect item = frmVelloren->PopupMenu->actionGeometry(frmVelloren->mnuMin);
    const QPoint target = frmVelloren->PopupMenu->mapToGlobal(item.center());
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"),
                               {QStringLiteral("mousemove"), QString::number(target.x()),
                                QString::number(target.y()), QStringLiteral("click"),
                                QStringLiteral("1")}),
             0);
    QTRY_VERIFY(!frmVelloren->isVisible());
    QVERIFY(!frmVelloren->mnuMin->isEnabled());
    QVERIFY(frmVelloren->mnuMax->isEnabled());
}

QTEST_MAIN(tst_TrayScreen)
#include "tst_tray_screen.moc"
