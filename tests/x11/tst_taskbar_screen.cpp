// A desktop without a notification area (run with no tray host): the main window stays in the
// taskbar and the window manager minimizes and restores it. A tray host started later takes the
// window over; when it goes away the window comes back.

#include "app/windowset.h"
#include "main/velloren.h"
#include "screenevidence.h"
#include "widgets/dialogs.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

QString xprop(const char *name)
{
    return run(QStringLiteral("xprop"),
               {"-id", QString::number(frmVelloren->winId()), QString::fromLatin1(name)});
}

bool inTaskbar()
{
    return !xprop("_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR");
}

// The window manager's view of the window: "Normal" (shown), "Iconic" (minimized) or
// "Withdrawn"/nothing (hidden).
bool wmState(const char *state)
{
    return xprop("WM_STATE").contains(QStringLiteral("window state: ") + state);
}

// The window the window manager framed the main window in ("Parent window id: 0x... ").
QString frame()
{
    const QString tree =
        run(QStringLiteral("xwininfo"), {"-tree", "-id", QString::number(frmVelloren->winId())});
    return tree.section(QStringLiteral("Parent window id: "), 1).section(QLatin1Char(' '), 0, 0);
}

// The window manager's process (the tests run under openbox, which names it on the root window).
pid_t windowManagerPid()
{
    const QString value = run(QStringLiteral("xprop"), {"-root", "_OPENBOX_PID"});
    return pid_t(value.section(QLatin1Char('='), 1).trimmed().toInt());
}

} // namespace

class tst_TaskbarScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup() { keepScreenOnFailure(); }
    void withoutTrayTheTaskbarServes();
    void trayAppearsAndGoes();

private:
    QProcess m_tray;
};

void tst_TaskbarScreen::initTestCase()
{
    QVERIFY2(!QSystemTrayIcon::isSystemTrayAvailable(), "run without a tray host");
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));
}

void tst_TaskbarScreen::cleanupTestCase()
{
    DestroyWindowSet();
    if (m_tray.state() != QProcess::NotRunning) {
        m_tray.terminate();
        m_tray.waitForFinished();
    }
}

void tst_TaskbarScreen::withoutTrayTheTaskbarServes()
{
    QTRY_VERIFY(wmState("Normal"));
    QVERIFY(inTaskbar());
    QVERIFY(xprop("_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_NORMAL"));
    // Twice: the second minimize follows a restore that came from the window manager.
    for (int round = 0; round < 2; ++round) {
        // Minimize from the menu: the window manager minimizes the window; it is not hidden.
        frmVelloren->mnuMin->trigger();
        QTRY_VERIFY(wmState("Iconic"));
        QVERIFY(inTaskbar());
        QVERIFY(frmVelloren->mnuMin->isEnabled());
        // A click on its taskbar entry asks the window manager to activate it: it comes back.
        run(QStringLiteral("xdotool"), {"windowactivate", QString::number(frmVelloren->winId())});
        QTRY_VERIFY(wmState("Normal"));
        QVERIFY(frmVelloren->isVisible());
    }
}

void tst_TaskbarScreen::trayAppearsAndGoes()
{
    m_tray.start(QStringLiteral("trayer"),
                 {"--edge", "bottom", "--align", "right", "--widthtype", "pixel", "--width", "120",
                  "--height", "24", "--SetDockType", "true"});
    QVERIFY(m_tray.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    // The window leaves the taskbar for the tray.
    QTRY_VERIFY_WITH_TIMEOUT(!inTaskbar(), 5000);
    // The window manager's own minimize sends it to the tray too, as Minimize does.
    run(QStringLiteral("xdotool"), {"windowminimize", QString::number(frmVelloren->winId())});
    QTRY_VERIFY(!frmVelloren->isVisible());
    QVERIFY(frmVelloren->mnuMax->isEnabled());
    frmVelloren->mnuMax->trigger();
    QTRY_VERIFY(wmState("Normal"));
    // The window manager takes the window's states after mapping it.
    QTRY_VERIFY(!inTaskbar());
    // A restore right after the hiding, before the window manager has withdrawn the window (as
    // under load): the window still leaves the taskbar.
    const QString framed = frame();
    QVERIFY(!framed.isEmpty());
    {
        const pid_t manager = windowManagerPid();
        QVERIFY(manager > 0);
        QVERIFY(::kill(manager, SIGSTOP) == 0);
        const auto resume = qScopeGuard([manager] { ::kill(manager, SIGCONT); });
        frmVelloren->mnuMin->trigger();
        QCoreApplication::processEvents();
        frmVelloren->mnuMax->trigger();
        QCoreApplication::processEvents();
    }
    // Once the window manager has withdrawn the window and taken it again, in a new frame.
    QTRY_VERIFY(!frame().isEmpty() && frame() != framed);
    QTRY_VERIFY(wmState("Normal"));
    QTRY_VERIFY(!inTaskbar());
    // Minimize hides it in the tray.
    frmVelloren->mnuMin->trigger();
    QVERIFY(!frmVelloren->isVisible());
    QVERIFY(frmVelloren->mnuMax->isEnabled());
    QTRY_VERIFY(!wmState("Normal") && !wmState("Iconic"));

    // The tray host ends with the window in it: the window comes back, in the taskbar.
    m_tray.terminate();
    QVERIFY(m_tray.waitForFinished());
    QTRY_VERIFY_WITH_TIMEOUT(frmVelloren->isVisible(), 5000);
    QTRY_VERIFY(wmState("Normal"));
    QTRY_VERIFY(inTaskbar());
    QVERIFY(frmVelloren->mnuMin->isEnabled());
    QVERIFY(!frmVelloren->mnuMax->isEnabled());
}

QTEST_MAIN(tst_TaskbarScreen)
#include "tst_taskbar_screen.moc"
