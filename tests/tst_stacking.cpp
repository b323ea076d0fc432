/*
 * Checks, over a table of stacking orders, whether any of the given windows lies under the
 * preview. anyBelow_data() supplies the rows, and Qt Test runs anyBelow() once for each, with 9 as
 * the preview's id.
 */
#include "core/stacking.h"

#include <QtTest>

class tst_Stacking : public QObject
{
    Q_OBJECT
private slots:
    void anyBelow_data();
    void anyBelow();
};

void tst_Stacking::anyBelow_data()
{
    // Window 9 is the preview; 1, 2, 3 the transport windows; 5 and 6 other windows.
    QTest::addColumn<QList<quint32>>("order"); // bottom to top
    QTest::addColumn<QList<quint32>>("windows");
    QTest::addColumn<bool>("below");
    QTest::newRow("all above") << QList<quint32>{5, 9, 1, 2, 3} << QList<quint32>{1, 2, 3} << false;
    QTest::newRow("the preview raised over all")
        << QList<quint32>{5, 1, 2, 3, 9} << QList<quint32>{1, 2, 3} << true;
    // Window 2 is at index 0 and the preview at index 1, so a single window under it is enough.
    QTest::newRow("one of three under it")
        << QList<quint32>{2, 9, 1, 3, 6} << QList<quint32>{1, 2, 3} << true;
    QTest::newRow("hidden windows are not in the order")
        << QList<quint32>{5, 9, 3} << QList<quint32>{1, 2, 3} << false;
    // Without the preview in the order, nothing counts as below it.
    QTest::newRow("the preview not shown")
        << QList<quint32>{1, 2, 3, 5} << QList<quint32>{1, 2, 3} << false;
    QTest::newRow("no order from the window manager")
        << QList<quint32>{} << QList<quint32>{1, 2, 3} << false;
    QTest::newRow("no windows to keep above") << QList<quint32>{5, 9} << QList<quint32>{} << false;
}

void tst_Stacking::anyBelow()
{
    QFETCH(QList<quint32>, order);
    QFETCH(QList<quint32>, windows);
    QFETCH(bool, below);
    QCOMPARE(stacking::anyBelow(order, 9, windows), below);
}

// Plain lists need no application object.
QTEST_APPLESS_MAIN(tst_Stacking)
#include "tst_stacking.moc"
