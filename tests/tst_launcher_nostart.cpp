#include "launcher_fixture.h"

#include "app/windowset.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

// Desktops on which the launcher finds no player to start. GIO reads the desktop's settings once
// per process, so each desktop is a run of its own: $LAUNCHER_DESKTOP names it (CTest runs the
// program once for each).
//   none:    no player is registered for ASX playlists; another type has a program, which must
//            not stand in for the missing player.
//   missing: the player registered for ASX playlists names a program that has since gone.
class tst_LauncherNoStart : public QObject
{
    Q_OBJECT
public:
    explicit tst_LauncherNoStart(LauncherFixture &desktop)
        : m_desktop(desktop)
    {
    }

private slots:
    void initTestCase()
    {
        dialogs::scriptAnswers(true);
        QVERIFY(CreateWindowSet());
    }
    void cleanupTestCase() { DestroyWindowSet(); }
    void failedStartDisablesTheButton() { checkFailedStartDisablesTheButton(m_desktop); }

private:
    LauncherFixture &m_desktop;
};

int main(int argc, char **argv)
{
    const QByteArray kind = qgetenv("LAUNCHER_DESKTOP");
    if (kind != "none" && kind != "missing") {
        std::fputs("Set LAUNCHER_DESKTOP to the desktop to test: none or missing.\n", stderr);
        return 2;
    }
    LauncherFixture desktop;
    // The desktop types .asx files with a type of its own, with no application for it.
    desktop.addGlob(QStringLiteral("audio/x-ms-asx"), QStringLiteral("*.asx"));
    desktop.addApplication(QStringLiteral("viewer"), QStringLiteral("image/png"));
    if (kind == "missing")
        desktop.addApplication(QStringLiteral("player"), QStringLiteral("video/x-ms-asf"), false);
    QApplication app(argc, argv);
    tst_LauncherNoStart test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher_nostart.moc"
