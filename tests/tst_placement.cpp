#include "core/placement.h"

#include <QtTest>

class tst_Placement : public QObject
{
    Q_OBJECT
private slots:
    void centre_data();
    void centre();
};

void tst_Placement::centre_data()
{
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QPoint>("topLeft");
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << QPoint(556, 226);
    QTest::newRow("800x600 raised to 0") << QRect(0, 0, 800, 600) << QPoint(0, 0);
    QTest::newRow("two monitors side by side") << QRect(0, 0, 3840, 1080) << QPoint(1516, 226);
    QTest::newRow("odd difference truncates") << QRect(0, 0, 1025, 768) << QPoint(108, 70);
}

void tst_Placement::centre()
{
    QFETCH(QRect, desktop);
    QFETCH(QPoint, topLeft);
    QCOMPARE(placement::desktopCentre(desktop, QSize(808, 627)), topLeft);
}

QTEST_APPLESS_MAIN(tst_Placement)
#include "tst_placement.moc"
