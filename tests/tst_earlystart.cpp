// The start's work on a thread of its own: it ends cleanly whether or not the application object
// ever came, and leaves Qt's font database filled for the GUI thread.
#include "platform/earlystart.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QtTest>

class tst_EarlyStart : public QObject
{
    Q_OBJECT
private slots:
    void displayPlugin_data();
    void displayPlugin();
    void endsWithoutApplication();
    void fillsDatabaseOnceApplicationExists();
};

void tst_EarlyStart::displayPlugin_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("pluginPath");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("left to the program") << QByteArray() << QByteArray() << true;
    QTest::newRow("X11 asked for") << QByteArray("xcb") << QByteArray() << true;
    // The program takes X11 (XWayland) in a Wayland session.
    QTest::newRow("Wayland session") << QByteArray("wayland") << QByteArray() << true;
    QTest::newRow("another platform") << QByteArray("offscreen") << QByteArray() << false;
    QTest::newRow("plugins from elsewhere")
        << QByteArray("xcb") << QByteArray("/opt/qt/plugins") << false;
}

void tst_EarlyStart::displayPlugin()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, pluginPath);
    QFETCH(bool, loaded);
    const QByteArray platformBefore = qgetenv("QT_QPA_PLATFORM");
    const auto restore = qScopeGuard([&] {
        qputenv("QT_QPA_PLATFORM", platformBefore);
        qunsetenv("QT_PLUGIN_PATH");
    });
    if (platform.isEmpty())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", platform);
    if (pluginPath.isEmpty())
        qunsetenv("QT_PLUGIN_PATH");
    else
        qputenv("QT_PLUGIN_PATH", pluginPath);
    const QString plugin = TEarlyStart::DisplayPlugin();
    if (loaded)
        QVERIFY2(plugin.endsWith(QLatin1String("/platforms/libqxcb.so")), qPrintable(plugin));
    else
        QVERIFY2(plugin.isEmpty(), qPrintable(plugin));
}

void tst_EarlyStart::endsWithoutApplication()
{
    // A start that ends before the application object exists (--help, no display): the thread
    // stops after fontconfig's start, as Qt's font database without the application object
    // would end the program.
    TEarlyStart fonts;
    fonts.Wait();
    QVERIFY(!QCoreApplication::instance());
}

void tst_EarlyStart::fillsDatabaseOnceApplicationExists()
{
    int argc = 1;
    char name[] = "tst_earlystart";
    char *argv[] = {name, nullptr};
    TEarlyStart fonts;
    QGuiApplication app(argc, argv);
    fonts.FillFontDatabase();
    // Asked on the GUI thread while the thread may still be filling it: the same families.
    const QStringList families = QFontDatabase::families();
    fonts.Wait();
    // Once more, as main's guard and then the destructor do.
    fonts.Wait();
    QVERIFY(!families.isEmpty());
    QCOMPARE(QFontDatabase::families(), families);
}

QTEST_APPLESS_MAIN(tst_EarlyStart)
#include "tst_earlystart.moc"
