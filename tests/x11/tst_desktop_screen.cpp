// The program on a real X server with a window manager: where it can run, and closes that come
// from the window manager.

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/x11.h"
#include "screenevidence.h"
#include "widgets/dialogs.h"
#include "widgets/listbox.h"

#include <QProcess>
#include <QTest>

namespace {

// Runs xdotool; returns its output.
QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

// The program's visible window named `name` that the window manager manages, or nothing: the
// tray icon, embedded in the tray, bears the program's name too, and a window just mapped may
// not be managed yet.
QString managedWindow(qint64 pid, const QString &name)
{
    const QList<quint32> managed = StackingOrder();
    const QStringList found =
        xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", name})
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : found)
        if (managed.contains(window.toUInt()))
            return window;
    return {};
}

// The window manager's close of a window, as its close button or Alt+F4 asks for it: asked of
// the window manager itself (_NET_CLOSE_WINDOW), since a key pressed through XTEST right after a
// focus change at times passes by the window manager's key binding and reaches the window.
void closeByWindowManager(WId window)
{
    QProcess p;
    p.start(QStringLiteral("wmctrl"), {"-i", "-c", QString::number(window)});
    p.waitForFinished(10000);
}

} // namespace

class tst_DesktopScreen : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void withoutX11_data();
    void withoutX11();
    void startsOnX11AndClosesByTheWindowManager();
    void windowManagerCloseAsks();
};

void tst_DesktopScreen::cleanup()
{
    keepScreenOnFailure();
    DestroyWindowSet();
}

void tst_DesktopScreen::withoutX11_data()
{
    QTest::addColumn<QString>("display");  // "-": not set
    QTest::addColumn<QString>("platform"); // "-": not set
    QTest::addColumn<QString>("reason");
    QTest::newRow("Wayland session without XWayland") << "-"
                                                      << "-"
                                                      << "but DISPLAY is not set";
    QTest::newRow("native Wayland asked for, no X11") << "-"
                                                      << "wayland"
                                                      << "but DISPLAY is not set";
    QTest::newRow("a display nobody serves") << ":1999"
                                             << "-"
                                             << "but cannot connect to DISPLAY \":1999\"";
}

// Without an X11 display the program says what it needs and ends with 1 (no abort).
void tst_DesktopScreen::withoutX11()
{
    QFETCH(QString, display);
    QFETCH(QString, platform);
    QFETCH(QString, reason);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (display != "-")
        env.insert(QStringLiteral("DISPLAY"), display);
    if (platform != "-")
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELLOREN_PROGRAM), QStringList());
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString message = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(message.startsWith("velloren: needs an X11 display (an X server, or XWayland in a "
                                "Wayland session), " +
                                reason),
             qPrintable(message));
}

// With an X11 display (as XWayland gives one) and nothing asked for, the program runs on it;
// the window manager's close ends it at once when nothing is unsaved.
void tst_DesktopScreen::startsOnX11AndClosesByTheWindowManager()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELLOREN_PROGRAM), QStringList());
    QVERIFY(p.waitForStarted());
    QString window;
    const auto search = [&] {
        window = managedWindow(p.processId(), QStringLiteral("^Velloren$"));
        return !window.isEmpty();
    };
    QTRY_VERIFY_WITH_TIMEOUT(search(), 20000);
    closeByWindowManager(window.toULongLong());
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

// The window manager's close (Alt+F4) with unsaved changes asks as the close tile does: Cancel
// keeps the program, No ends it.
void tst_DesktopScreen::windowManagerCloseAsks()
{
    dialogs::scriptAnswers(true);
    dialogs::clearRecord();
    QVERIFY(CreateWindowSet());
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
    frmVelloren->lstFiles->Add("/m/a.mp3");
    frmVelloren->Modified = true;

    dialogs::answerNext(IDCANCEL);
    closeByWindowManager(frmVelloren->winId());
    QTRY_COMPARE_WITH_TIMEOUT(dialogs::asked().size(), 1, 10000);
    QCOMPARE(dialogs::asked()[0].text, QString("Do you wish to save changes before exiting"));
    QVERIFY(!frmVelloren->Closed());
    QVERIFY(frmVelloren->isVisible());

    dialogs::answerNext(IDNO);
    closeByWindowManager(frmVelloren->winId());
    QTRY_VERIFY_WITH_TIMEOUT(frmVelloren->Closed(), 10000);
    QCOMPARE(dialogs::asked().size(), 2);
    QVERIFY(!frmVelloren->isVisible());
}

QTEST_MAIN(tst_DesktopScreen)
#include "tst_desktop_screen.moc"
