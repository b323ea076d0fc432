#include "launcher_fixture.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/bitbtn.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QtTest>

// The desktop has a media player for ASX playlists (and an unrelated program for another type).
class tst_Launcher : public QObject
{
    Q_OBJECT
public:
    explicit tst_Launcher(LauncherFixture &desktop)
        : m_desktop(desktop)
    {
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void eachClickStartsThePlayer();

private:
    LauncherFixture &m_desktop;
};

void tst_Launcher::initTestCase()
{
    dialogs::scriptAnswers(true);
    QVERIFY(CreateWindowSet());
}

void tst_Launcher::cleanupTestCase()
{
    DestroyWindowSet();
}

void tst_Launcher::eachClickStartsThePlayer()
{
    TBitBtn *button = frmVelloren->btnLaunch;
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTRY_COMPARE(m_desktop.starts("player"), QStringList{"args=0"});

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QTRY_COMPARE(m_desktop.starts("player"), (QStringList{"args=0", "args=0"}));

    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(button->Enabled());
    QVERIFY(m_desktop.starts("viewer").isEmpty());
}

int main(int argc, char **argv)
{
    LauncherFixture desktop;
    desktop.addApplication(QStringLiteral("viewer"), QStringLiteral("image/png"));
    desktop.addApplication(QStringLiteral("player"), QStringLiteral("video/x-ms-asf"));
    QApplication app(argc, argv);
    tst_Launcher test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"
