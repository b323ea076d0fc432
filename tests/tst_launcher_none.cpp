#include "launcher_fixture.h"

#include <QApplication>

// No player is registered for ASX playlists; another type has a program, which must not stand in
// for the missing player.
class tst_LauncherNone : public QObject
{
    Q_OBJECT
public:
    explicit tst_LauncherNone(LauncherFixture &desktop)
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
    QApplication app(argc, argv);
    tst_LauncherNone test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher_none.moc"
