#include "launcher_fixture.h"

#include <QApplication>

// The player registered for ASX playlists names a program that has since gone: the desktop has no
// player to start.
class tst_LauncherMissing : public QObject
{
    Q_OBJECT
public:
    explicit tst_LauncherMissing(LauncherFixture &desktop)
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
    LauncherFixture desktop;
    // The desktop types .asx files with a type of its own, with no application for it.
    desktop.addGlob(QStringLiteral("audio/x-ms-asx"), QStringLiteral("*.asx"));
    desktop.addApplication(QStringLiteral("viewer"), QStringLiteral("image/png"));
    desktop.addApplication(QStringLiteral("player"), QStringLiteral("video/x-ms-asf"), false);
    QApplication app(argc, argv);
    tst_LauncherMissing test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher_missing.moc"
