/*
 * Checks two small calculations with tables of cases: ending a message with a full stop, and
 * placing an 808 by 627 window in the middle of a desktop.
 */
#include "core/errortext.h"
#include "core/placement.h"

#include <QtTest>

class tst_ErrorText : public QObject
{
    Q_OBJECT
private slots:
    void fullStop_data();
    void fullStop();
    void centre_data();
    void centre();
};

void tst_ErrorText::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gains a stop") << "abc"
                                         << "abc.";
    QTest::newRow("digit gains a stop") << "code 42"
                                        << "code 42.";
    QTest::newRow("exclamation mark") << "done!"
                                      << "done!";
    QTest::newRow("already a stop") << "x."
                                    << "x.";
    // The last character decides by its code: ')' is 0x29, below '.' at 0x2E, so nothing is added,
    // while '/' at 0x2F is above it and gains a stop.
    QTest::newRow("closing parenthesis sorts before") << "(x)"
                                                      << "(x)";
    QTest::newRow("slash sorts after") << "a/"
                                       << "a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ErrorText::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errortext::withFullStop(message), shown);
}

void tst_ErrorText::centre_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("topLeft");
    // Half of what the window leaves free, rounded down: (1920 - 808) / 2 = 556 and (1080 - 627) /
    // 2 = 226.
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QPoint(556, 226);
    // The differences are -8 and -27, so both coordinates are held at 0 and the title stays
    // reachable.
    QTest::newRow("800x600 raised to 0") << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("two monitors side by side") << QRect(0, 0, 3840, 1080) << QPoint(1516, 226);
    QTest::newRow("odd difference truncates") << QRect(0, 0, 1025, 768) << QPoint(108, 70);
}

void tst_ErrorText::centre()
{
    QFETCH(QRect, desktop);
    QFETCH(QPoint, topLeft);
    QCOMPARE(placement::desktopCentre(desktop, QSize(808, 627)), topLeft);
}

QTEST_APPLESS_MAIN(tst_ErrorText)
#include "tst_errortext.moc"
