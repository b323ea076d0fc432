/*
 * Checks the pixels of the lamp glyphs, first as plain geometry and then against the pictures they
 * cover. The line tests settle which end point is painted and how a half step rounds; the triangle
 * test then works out the fan by its own arithmetic and compares it with the painted pixels. The
 * last test paints the same pixels dark on the artwork and searches for leftover glyph colour, so
 * moving a glyph in a picture or in the code alone makes it fail.
 */
#include "core/lamps.h"

#include <QImage>
#include <QSet>
#include <QtTest>

using lamps::Glyph;

Q_DECLARE_METATYPE(Glyph)

namespace {

// A set ignores order and swallows duplicates, so a test that cares about repeated pixels has to
// compare the sizes as well.
QSet<QPoint> asSet(const std::vector<QPoint> &points)
{
    return QSet<QPoint>(points.begin(), points.end());
}

QSet<QPoint> block(int left, int top, int right, int bottom) // inclusive
{
    QSet<QPoint> out;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            out.insert({x, y});
    return out;
}

// A pixel of a drawn glyph: khaki bars and square, red triangles. The buttons around them are
// blue, the ground near-white, a dark lamp black.
bool glyphColour(QRgb c)
{
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    // Keeps a slightly warm ground from counting: (250, 248, 228) has red more than 20 above blue,
    // yet all three are over 225. Greys and black fail the second condition, as their channels are
    // equal.
    const bool nearWhite = r > 225 && g > 225 && b > 225;
    return !nearWhite && (r > b + 20 || g > b + 20);
}

int glyphPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += glyphColour(img.pixel(x, y)) ? 1 : 0;
    return n;
}

} // namespace

class tst_Lamps : public QObject
{
    Q_OBJECT
private slots:
    void line_data();
    void line();
    void bars_data();
    void bars();
    void triangle_data();
    void triangle();
    void colours();
    void darkLampsHideDrawnGlyphs_data();
    void darkLampsHideDrawnGlyphs();
};

void tst_Lamps::line_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("expected");
    QTest::newRow("horizontal, end excluded")
        << QPoint(14, 3) << QPoint(19, 3)
        << QList<QPoint>{{14, 3}, {15, 3}, {16, 3}, {17, 3}, {18, 3}};
    QTest::newRow("leftwards, start included")
        << QPoint(3, 0) << QPoint(0, 0) << QList<QPoint>{{3, 0}, {2, 0}, {1, 0}};
    QTest::newRow("vertical upwards")
        << QPoint(5, 7) << QPoint(5, 4) << QList<QPoint>{{5, 7}, {5, 6}, {5, 5}};
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(3, 3)
                              << QList<QPoint>{{0, 0}, {1, 1}, {2, 2}};
    // One pixel for each row, with the column at round(k * 2 / 5): 0, 0.4, 0.8, 1.2 and 1.6 give
    // 0, 0, 1, 1, 2.
    QTest::newRow("steep, nearest column")
        << QPoint(0, 0) << QPoint(2, 5) << QList<QPoint>{{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}};
    // At k = 2 the column is exactly 0.5 and stays at 0. The next case shows the same going
    // backwards: row 1.5 stays at 2, the side the line came from.
    QTest::newRow("half way keeps the column")
        << QPoint(0, 0) << QPoint(1, 4) << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 3}};
    QTest::newRow("up and left") << QPoint(4, 2) << QPoint(0, 0)
                                 << QList<QPoint>{{4, 2}, {3, 2}, {2, 1}, {1, 1}};
    QTest::newRow("single step") << QPoint(9, 9) << QPoint(10, 9) << QList<QPoint>{{9, 9}};
    QTest::newRow("zero length paints nothing") << QPoint(4, 4) << QPoint(4, 4) << QList<QPoint>{};
    // The top line of the play fan: row = 9 + round(k * 8 / 17) for k = 0..16.
    QList<QPoint> fan;
    const int rows[] = {9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17};
    for (int k = 0; k < 17; ++k)
        fan.append({14 + k, rows[k]});
    QTest::newRow("play fan top line") << QPoint(14, 9) << QPoint(31, 17) << fan;
}

void tst_Lamps::line()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, expected);
    const auto got = lamps::line(from, to);
    QCOMPARE(QList<QPoint>(got.begin(), got.end()), expected);
}

void tst_Lamps::bars_data()
{
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<QSet<QPoint>>("expected");
    // Two bars of 5 by 10 pixels with column 19 left free between them.
    QTest::newRow("pause window bars")
        << Glyph::Pause << (block(14, 14, 18, 23) | block(20, 14, 24, 23));
    QTest::newRow("strip bars one row lower")
        << Glyph::StripPause << (block(14, 15, 18, 24) | block(20, 15, 24, 24));
    QTest::newRow("strip stop block") << Glyph::StripStop << block(155, 14, 165, 25);
}

void tst_Lamps::bars()
{
    QFETCH(Glyph, glyph);
    QFETCH(QSet<QPoint>, expected);
    QCOMPARE(asSet(lamps::pixels(glyph)), expected);
}

void tst_Lamps::triangle_data()
{
    QTest::addColumn<Glyph>("glyph");
    QTest::addColumn<int>("left");
    QTest::newRow("play window") << Glyph::Play << 14;
    QTest::newRow("strip") << Glyph::StripPlay << 82;
}

// The fan from the left edge (rows 9 to 26) to the apex 17 columns further on fills every
// column between its top and bottom lines, and never paints the apex.
void tst_Lamps::triangle()
{
    QFETCH(Glyph, glyph);
    QFETCH(int, left);
    const auto painted = lamps::pixels(glyph);
    QSet<QPoint> expected;
    for (int k = 0; k < 17; ++k) {
        // Since 17 is odd, k * 8 / 17 and k * 9 / 17 never fall exactly half way, so lround and
        // the line's own rule for halves cannot disagree here.
        const int top = 9 + int(std::lround(k * 8.0 / 17));
        // The column shrinks from rows 9 to 26 at k = 0 to rows 17 and 18 at k = 16.
        const int bottom = 26 - int(std::lround(k * 9.0 / 17));
        for (int y = top; y <= bottom; ++y)
            expected.insert({left + k, y});
    }
    QCOMPARE(asSet(painted), expected);
    QCOMPARE(int(painted.size()), int(expected.size())); // no pixel listed twice
    QVERIFY(!expected.contains({left + 17, 17}));
    // As many lines as the left edge has rows, 9 to 26 inclusive.
    QCOMPARE(lamps::segments(glyph).size(), std::size_t(18));
}

void tst_Lamps::colours()
{
    // The values are alpha, red, green, blue: opaque yellow for pause, green for play, red for
    // stop.
    QCOMPARE(lamps::litColour(Glyph::Pause), 0xFFFFFF00u);
    QCOMPARE(lamps::litColour(Glyph::StripPause), 0xFFFFFF00u);
    QCOMPARE(lamps::litColour(Glyph::Play), 0xFF00FF00u);
    QCOMPARE(lamps::litColour(Glyph::StripPlay), 0xFF00FF00u);
    QCOMPARE(lamps::litColour(Glyph::StripStop), 0xFFFF0000u);
    QCOMPARE(lamps::kDark, 0xFF000000u);
}

void tst_Lamps::darkLampsHideDrawnGlyphs_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QList<Glyph>>("glyphs");
    QTest::newRow("pause") << ":/forms/ctl_pause.png" << QList<Glyph>{Glyph::Pause};
    QTest::newRow("play") << ":/forms/ctl_play.png" << QList<Glyph>{Glyph::Play};
    // The three glyphs share one picture, so all of their lamps must be dark before the count can
    // reach zero.
    QTest::newRow("strip") << ":/forms/ctl_strip.png"
                           << QList<Glyph>{Glyph::StripPause, Glyph::StripPlay, Glyph::StripStop};
}

// The artwork's glyphs lie wholly under their lamps: once every lamp is painted dark no glyph
// colour is left.
void tst_Lamps::darkLampsHideDrawnGlyphs()
{
    QFETCH(QString, picture);
    QFETCH(QList<Glyph>, glyphs);
    // In a 32-bit format setPixel takes a colour; in a palette image it would take an index.
    QImage img = QImage(picture).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!img.isNull());
    // Without this the final zero would prove nothing if the picture had no glyph, or if
    // glyphColour failed to recognise one.
    QVERIFY(glyphPixels(img) > 40);
    for (Glyph g : glyphs)
        for (const QPoint &p : lamps::pixels(g))
            img.setPixel(p, lamps::kDark);
    QCOMPARE(glyphPixels(img), 0);
}

// QImage works without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(tst_Lamps)
#include "tst_lamps.moc"
