/*
 * Checks which pixels the shapes of core/region.h take in: rectangles, rounded rectangles,
 * ellipses, polygons and two rectangles combined. Each test builds its shapes afresh and asks
 * about single pixels or compares whole regions, so the tests share no state and can run in any
 * order. The rounded corner and combine tests run once per row of their _data tables.
 */
#include "core/region.h"

#include <QtTest>

using region::Mode;

class tst_Region : public QObject
{
    Q_OBJECT
private slots:
    void rectEdges();
    void roundRectCorners_data();
    void roundRectCorners();
    void ellipseIsSymmetric();
    void oversizedCornerGivesEllipse();
    void polygonEvenOdd();
    void combine_data();
    void combine();
};

// Right and bottom edges are exclusive.
void tst_Region::rectEdges()
{
    const auto r = region::rect(2, 3, 5, 7);
    QVERIFY(r.contains(2, 3));
    QVERIFY(r.contains(4, 6));
    QVERIFY(!r.contains(5, 6));
    QVERIFY(!r.contains(4, 7));
    QVERIFY(!r.contains(1, 3));
    // QRect takes a width and a height: 5 - 2 = 3 columns and 7 - 3 = 4 rows.
    QCOMPARE(r.bounds(), QRect(2, 3, 3, 4));
    QVERIFY(region::rect(5, 0, 5, 10).isEmpty());
}

void tst_Region::roundRectCorners_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // 100 x 60 rectangle with 20 x 20 corners.
    QTest::newRow("corner pixel cut") << QPoint(0, 0) << false;
    QTest::newRow("edge middle top") << QPoint(50, 0) << true;
    QTest::newRow("edge middle left") << QPoint(0, 30) << true;
    // The corner arc has its centre at (10, 10) and radius 10. The pixel's centre (2.5, 2.5) is
    // 7.5 away on both axes, about 10.6 in a straight line, so it is out; (4.5, 4.5) is about 7.8
    // away, so the next row's pixel is in.
    QTest::newRow("past the corner arc") << QPoint(2, 2) << false;
    QTest::newRow("inside the corner arc") << QPoint(4, 4) << true;
    QTest::newRow("bottom right corner cut") << QPoint(99, 59) << false;
    QTest::newRow("last column mid") << QPoint(99, 30) << true;
    QTest::newRow("past right edge") << QPoint(100, 30) << false;
    QTest::newRow("just past the top arc start") << QPoint(10, 0) << true;
}

void tst_Region::roundRectCorners()
{
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    const auto r = region::roundRect(0, 0, 100, 60, 20, 20);
    QCOMPARE(r.contains(pixel.x(), pixel.y()), inside);
}

// A shape mirrored left-right and top-bottom must give the same pixels (no lopsided corners).
void tst_Region::ellipseIsSymmetric()
{
    const int l = 3, t = 5, r = 44, b = 30;
    const auto e = region::ellipse(l, t, r, b);
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            const bool in = e.contains(x, y);
            // The right edge is exclusive, so column x mirrors to l + r - 1 - x: 3 goes to 43.
            QCOMPARE(e.contains(l + r - 1 - x, y), in);
            QCOMPARE(e.contains(x, t + b - 1 - y), in);
        }
    QVERIFY(e.contains((l + r) / 2, t));
    QVERIFY(!e.contains(l, t));
}

void tst_Region::oversizedCornerGivesEllipse()
{
    // A corner of 175 is larger than the box, 88 by 37, so the arcs take up the whole box and no
    // straight edge remains.
    QCOMPARE(region::roundRect(1, 0, 89, 37, 175, 175), region::ellipse(1, 0, 89, 37));
}

void tst_Region::polygonEvenOdd()
{
    // Two overlapping squares traced as one outline: the overlap is crossed twice and left out.
    const QList<QPoint> points{{0, 0},   {20, 0},  {20, 20}, {10, 20}, {10, 10},
                               {30, 10}, {30, 30}, {10, 30}, {10, 20}, {0, 20}};
    const auto p = region::polygon(points);
    QVERIFY(p.contains(5, 5));
    QVERIFY(p.contains(25, 25));
    QVERIFY(!p.contains(15, 15)); // overlap: even crossings
    QVERIFY(!p.contains(25, 5));
    QVERIFY(!p.contains(20, 5)); // right edge exclusive
    QVERIFY(p.contains(19, 5));

    const auto triangle = region::polygon({{0, 0}, {10, 0}, {0, 10}});
    QVERIFY(triangle.contains(0, 0));
    // The centre (4.5, 4.5) adds up to 9, still under 10.
    QVERIFY(triangle.contains(4, 4));
    QVERIFY(!triangle.contains(5, 5)); // centre (5.5, 5.5) lies beyond x + y = 10
}

void tst_Region::combine_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("row"); // inside flags for x = 0..9 on row 0
    // a = [0, 6), b = [4, 9)
    QTest::newRow("or") << int(Mode::Or) << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    // Diff is a without b: columns 4 and 5 go, and 6 to 8, which are in b alone, are not added.
    QTest::newRow("diff") << int(Mode::Diff) << QList<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    QTest::newRow("xor") << int(Mode::Xor) << QList<int>{1, 1, 1, 1, 0, 0, 1, 1, 1, 0};
}

void tst_Region::combine()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, row);
    const auto a = region::rect(0, 0, 6, 2);
    const auto b = region::rect(4, 0, 9, 1);
    const auto c = a.combined(b, Mode(mode));
    for (int x = 0; x < 10; ++x)
        QCOMPARE(int(c.contains(x, 0)), row[x]);
    // Row 1 has only a: every mode keeps it.
    QVERIFY(c.contains(5, 1));
    // Column 6 belongs to b on row 0 alone, so nothing of that row may carry down.
    QVERIFY(!c.contains(6, 1));
}

QTEST_APPLESS_MAIN(tst_Region)
#include "tst_region.moc"
