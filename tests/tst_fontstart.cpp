// The font machinery's start on a thread of its own: it ends cleanly whether or not the
// application object ever came, and leaves Qt's font database filled for the GUI thread.
#include "platform/fontstart.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QtTest>

class tst_FontStart : public QObject
{
    Q_OBJECT
private slots:
    void endsWithoutApplication();
    void fillsDatabaseOnceApplicationExists();
};

void tst_FontStart::endsWithoutApplication()
{
    // A start that ends before the application object exists (--help, no display): the thread
    // stops after fontconfig's start, as Qt's font database without the application object
    // would end the program.
    TFontStart fonts;
    fonts.Wait();
    QVERIFY(!QCoreApplication::instance());
}

void tst_FontStart::fillsDatabaseOnceApplicationExists()
{
    int argc = 1;
    char name[] = "tst_fontstart";
    char *argv[] = {name, nullptr};
    TFontStart fonts;
    QGuiApplication app(argc, argv);
    fonts.FillDatabase();
    // Asked on the GUI thread while the thread may still be filling it: the same families.
    const QStringList families = QFontDatabase::families();
    fonts.Wait();
    // Once more, as main's guard and then the destructor do.
    fonts.Wait();
    QVERIFY(!families.isEmpty());
    QCOMPARE(QFontDatabase::families(), families);
}

QTEST_APPLESS_MAIN(tst_FontStart)
#include "tst_fontstart.moc"
