/*
 * Starts programs through a made-up desktop and checks which one ran. main() describes the
 * desktop's types and applications in a LauncherFixture before the QApplication exists, and the
 * test object keeps a reference to it. One test clicks the window's launch button; the others call
 * DesktopContentType() and LaunchDefaultApplication() directly. Starts are read back through the
 * fixture by application name, and they pile up over the whole run, so the later tests compare
 * counts taken before and after.
 */
#include "launcher_fixture.h"

#include "app/windowset.h"
#include "main/velloren.h"
#include "platform/launcher.h"
#include "widgets/bitbtn.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QtTest>

// The desktop types .asx files with a type of its own and has a player for it, another player
// for ASF, and an unrelated program for another type. Velloren is installed too, as the default
// for two playlist types: for one another player is registered as well, for the other (a kind of
// the viewer's type) none.
namespace {
const QString kAsxType = QStringLiteral("application/x-test-asx-playlist");
const QString kOwnType = QStringLiteral("application/x-test-own-playlist");
const QString kOnlyOwnType = QStringLiteral("application/x-test-only-own");
// Passed to LaunchDefaultApplication() as the application to pass over, so that Velloren is not
// started for its own playlists.
const QByteArray kOwnId = QByteArrayLiteral("velloren.desktop");
} // namespace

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
    void eachClickStartsThePlaylistPlayer();
    void contentType_data();
    void contentType();
    void firstTypeWithAnApplication_data();
    void firstTypeWithAnApplication();

private:
    // Not owned: main() declares the fixture before the test object, so it outlives it.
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

// The player the desktop uses for .asx files is started, not the one registered for ASF.
void tst_Launcher::eachClickStartsThePlaylistPlayer()
{
    TBitBtn *button = frmVelloren->btnLaunch;
    QVERIFY(QTest::qWaitForWindowExposed(frmVelloren));

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The player is a process of its own and reports a little later, so the check polls. A start
    // without arguments is recorded as "args=0".
    QTRY_COMPARE(m_desktop.starts("asxplayer"), QStringList{"args=0"});

    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // The record still holds the first start: two clicks leave two entries.
    QTRY_COMPARE(m_desktop.starts("asxplayer"), (QStringList{"args=0", "args=0"}));

    // A successful start asks nothing and leaves the button usable for the next click.
    QVERIFY(dialogs::asked().isEmpty());
    QVERIFY(button->Enabled());
    QVERIFY(m_desktop.starts("player").isEmpty());
    QVERIFY(m_desktop.starts("viewer").isEmpty());
}

void tst_Launcher::contentType_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("type");
    QTest::newRow("asx") << "playlist.asx" << kAsxType;
    QTest::newRow("upper case") << "LIST.ASX" << kAsxType;
    QTest::newRow("in a folder") << "/m/x/my list.asx" << kAsxType;
    // An empty QString equals a null one, so any empty answer passes.
    QTest::newRow("a name the desktop has no type for") << "playlist.nothing" << QString();
    // The glob is *.asx, so a name that is only "asx", without the dot, does not match.
    QTest::newRow("no extension") << "asx" << QString();
}

void tst_Launcher::contentType()
{
    QFETCH(QString, fileName);
    QFETCH(QString, type);
    QCOMPARE(QString::fromUtf8(DesktopContentType(fileName)), type);
}

void tst_Launcher::firstTypeWithAnApplication_data()
{
    QTest::addColumn<QList<QByteArray>>("types");
    QTest::addColumn<QString>("started"); // empty: none
    QTest::newRow("first has one")
        << QList<QByteArray>{kAsxType.toUtf8(), "video/x-ms-asf"} << "asxplayer";
    QTest::newRow("first has none: the next")
        << QList<QByteArray>{"audio/x-test-unknown", "video/x-ms-asf"} << "player";
    QTest::newRow("an empty type is skipped") << QList<QByteArray>{"", "image/png"} << "viewer";
    QTest::newRow("none has one") << QList<QByteArray>{"audio/x-test-unknown", ""} << "";
    QTest::newRow("no types") << QList<QByteArray>{} << "";
    QTest::newRow("Velloren is the default: the other player")
        << QList<QByteArray>{kOwnType.toUtf8(), "video/x-ms-asf"} << "ownplayer";
    QTest::newRow("only Velloren: the next type")
        << QList<QByteArray>{kOnlyOwnType.toUtf8(), "video/x-ms-asf"} << "player";
    // The viewer opens the type's parent type: no player.
    QTest::newRow("only Velloren: none") << QList<QByteArray>{kOnlyOwnType.toUtf8()} << "";
}

void tst_Launcher::firstTypeWithAnApplication()
{
    QFETCH(QList<QByteArray>, types);
    QFETCH(QString, started);
    // Velloren is in the list too, so that a start of the program itself would be noticed.
    const QStringList ids{"asxplayer", "player", "viewer", "ownplayer", "velloren"};
    // Earlier rows and the clicks have left starts behind. In a full run asxplayer already has 2
    // when the first row begins, so that row waits for 3.
    QHash<QString, qsizetype> before;
    for (const QString &id : ids)
        before[id] = m_desktop.starts(id).size();
    QCOMPARE(LaunchDefaultApplication(types, kOwnId), !started.isEmpty());
    if (!started.isEmpty())
        QTRY_COMPARE(m_desktop.starts(started).size(), before[started] + 1);
    // No other program was started.
    for (const QString &id : ids)
        if (id != started)
            QCOMPARE(m_desktop.starts(id).size(), before[id]);
}

int main(int argc, char **argv)
{
    LauncherFixture desktop;
    desktop.addGlob(kAsxType, QStringLiteral("*.asx"));
    desktop.addApplication(QStringLiteral("viewer"), QStringLiteral("image/png"));
    desktop.addApplication(QStringLiteral("player"), QStringLiteral("video/x-ms-asf"));
    desktop.addApplication(QStringLiteral("asxplayer"), kAsxType);
    // Shares its type with Velloren without being the default, so it is found only by looking past
    // the default.
    desktop.addApplication(QStringLiteral("ownplayer"), {kOwnType}, true, false);
    desktop.addApplication(QStringLiteral("velloren"), {kOwnType, kOnlyOwnType});
    // Makes the viewer reachable for this type through its parent, which must not count as having
    // a player.
    desktop.addParent(kOnlyOwnType, QStringLiteral("image/png"));
    // Built after the desktop is described, because GIO reads the desktop's settings once per
    // process.
    QApplication app(argc, argv);
    tst_Launcher test(desktop);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_launcher.moc"
