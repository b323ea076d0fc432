/*
 * Checks the outlines of the transport windows, the placement of the lamp glyphs and the rules
 * that turn a press into a command, all against fixed tables. Each _data slot fills rows, and
 * QtTest then runs the slot of the same name once per row. Shape tests pick an outline by name,
 * then probe single pixels, reduce it to its outer columns, or look up a glyph's pixels in it. The
 * command tests pass plain flags and columns. No state is shared between tests, so they can run
 * singly or in another order.
 */
#include "core/lamps.h"
#include "core/transport.h"

#include <QtTest>

using transport::Command;

// Lets Command travel in a QVariant, which is how QtTest stores the table cells. It has to stand
// at global scope and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(transport::Command)

namespace {

// A name other than the three compared here yields the strip, so a new shape needs its own branch
// before rows can refer to it.
region::Shape shapeNamed(const QString &name)
{
    if (name == "pause")
        return transport::pauseShape();
    if (name == "play")
        return transport::playShape();
    if (name == "stop")
        return transport::stopShape();
    return transport::stripShape();
}

// First and last column of the shape's pixels within columns [from, to).
QPair<int, int> columns(const region::Shape &shape, int from, int to)
{
    // The bounds start inverted so that the first overlapping span replaces both. With no overlap
    // they are returned unchanged, and the "nothing between" rows expect exactly this INT_MAX,
    // INT_MIN pair.
    int lo = INT_MAX, hi = INT_MIN;
    for (const auto &s : shape.spans()) {
        // Clips the span to the range; x1 is exclusive, like to. A span from 1 to 38 clipped to
        // [38, 69) gives a = 38 and b = 38, so it counts as no overlap.
        const int a = std::max(s.x0, from), b = std::min(s.x1, to);
        if (a < b) {
            lo = std::min(lo, a);
            hi = std::max(hi, b - 1);
        }
    }
    return {lo, hi};
}

} // namespace

class tst_TransportShapes : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs a test with its table purely by the _data suffix, so both must be renamed
    // together.
    void pixels_data();
    void pixels();
    void extents_data();
    void extents();
    void lampsLieInsideTheShapes_data();
    void lampsLieInsideTheShapes();
    void stripZones_data();
    void stripZones();
    void stopWindowPress_data();
    void stopWindowPress();
    void buttonWindowPress();
};

void tst_TransportShapes::pixels_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // The pause wedge: convex to the left, a bite on the right leaving two horns.
    QTest::newRow("pause leftmost") << "pause" << QPoint(1, 18) << true;
    // Most edges are pinned by two neighbouring pixels, one inside and one outside, so a shift by
    // a single pixel in either direction fails a row.
    QTest::newRow("pause left of it") << "pause" << QPoint(0, 18) << false;
    QTest::newRow("pause bars") << "pause" << QPoint(19, 18) << true;
    QTest::newRow("pause edge of the bite") << "pause" << QPoint(30, 18) << true;
    QTest::newRow("pause in the bite") << "pause" << QPoint(31, 18) << false;
    QTest::newRow("pause top horn") << "pause" << QPoint(37, 0) << true;
    QTest::newRow("pause bottom horn") << "pause" << QPoint(35, 36) << true;
    QTest::newRow("pause beyond the horn") << "pause" << QPoint(38, 0) << false;
    QTest::newRow("pause below") << "pause" << QPoint(20, 37) << false;
    QTest::newRow("pause top-left corner") << "pause" << QPoint(2, 2) << false;
    // The play button: the ellipse in 1, 1, 41, 39.
    QTest::newRow("play left") << "play" << QPoint(1, 20) << true;
    QTest::newRow("play left of it") << "play" << QPoint(0, 20) << false;
    // The right and bottom bounds of the ellipse's box are exclusive: column 40 and row 38 still
    // belong to the button, column 41 and row 39 do not.
    QTest::newRow("play right") << "play" << QPoint(40, 20) << true;
    QTest::newRow("play right of it") << "play" << QPoint(41, 20) << false;
    QTest::newRow("play top") << "play" << QPoint(20, 1) << true;
    QTest::newRow("play above") << "play" << QPoint(20, 0) << false;
    QTest::newRow("play bottom") << "play" << QPoint(20, 38) << true;
    QTest::newRow("play below") << "play" << QPoint(20, 39) << false;
    // Inside the bounding box but outside the curve, which tells the ellipse from a plain
    // rectangle.
    QTest::newRow("play corner") << "play" << QPoint(3, 3) << false;
    // The lone stop button at window columns 38 to 74, its bite on the left.
    QTest::newRow("stop top horn") << "stop" << QPoint(38, 2) << true;
    QTest::newRow("stop left of the horn") << "stop" << QPoint(37, 2) << false;
    QTest::newRow("stop in the bite") << "stop" << QPoint(43, 20) << false;
    QTest::newRow("stop edge of the bite") << "stop" << QPoint(44, 20) << true;
    QTest::newRow("stop block") << "stop" << QPoint(56, 20) << true;
    QTest::newRow("stop rightmost") << "stop" << QPoint(74, 20) << true;
    QTest::newRow("stop right of it") << "stop" << QPoint(75, 20) << false;
    QTest::newRow("stop above") << "stop" << QPoint(50, 1) << false;
    QTest::newRow("stop where the picture's play button was") << "stop" << QPoint(10, 20) << false;
    // The strip: three parts with gaps between them.
    QTest::newRow("strip pause leftmost") << "strip" << QPoint(1, 20) << true;
    QTest::newRow("strip pause left of it") << "strip" << QPoint(0, 20) << false;
    QTest::newRow("strip pause top") << "strip" << QPoint(26, 3) << true;
    QTest::newRow("strip pause above") << "strip" << QPoint(26, 2) << false;
    QTest::newRow("strip pause bite") << "strip" << QPoint(31, 20) << false;
    QTest::newRow("strip pause horn") << "strip" << QPoint(37, 36) << true;
    QTest::newRow("strip gap pause-play") << "strip" << QPoint(50, 20) << false;
    QTest::newRow("strip play left") << "strip" << QPoint(69, 20) << true;
    QTest::newRow("strip play left of it") << "strip" << QPoint(68, 20) << false;
    QTest::newRow("strip play right") << "strip" << QPoint(108, 20) << true;
    QTest::newRow("strip play right of it") << "strip" << QPoint(109, 20) << false;
    QTest::newRow("strip play top") << "strip" << QPoint(89, 1) << true;
    QTest::newRow("strip gap play-stop") << "strip" << QPoint(125, 20) << false;
    QTest::newRow("strip stop horn") << "strip" << QPoint(144, 3) << true;
    QTest::newRow("strip stop left of the horn") << "strip" << QPoint(143, 3) << false;
    QTest::newRow("strip stop bite") << "strip" << QPoint(148, 20) << false;
    QTest::newRow("strip stop edge of the bite") << "strip" << QPoint(149, 20) << true;
    QTest::newRow("strip stop rightmost") << "strip" << QPoint(178, 20) << true;
    QTest::newRow("strip stop right of it") << "strip" << QPoint(179, 20) << false;
    QTest::newRow("strip stop below") << "strip" << QPoint(160, 37) << false;
}

void tst_TransportShapes::pixels()
{
    QFETCH(QString, shape);
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    QCOMPARE(shapeNamed(shape).contains(pixel.x(), pixel.y()), inside);
}

void tst_TransportShapes::extents_data()
{
    QTest::addColumn<QString>("shape");
    // The searched range is half-open, from inclusive and to exclusive, while the expected first
    // and last are both inclusive.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("pause window") << "pause" << 0 << 300 << 1 << 37;
    QTest::newRow("play window") << "play" << 0 << 300 << 1 << 40;
    QTest::newRow("stop window") << "stop" << 0 << 300 << 38 << 74;
    // The cuts at 60 and 120 fall into the gaps between the parts, so each slice sees one part
    // only.
    QTest::newRow("strip pause part") << "strip" << 0 << 60 << 1 << 37;
    QTest::newRow("strip play part") << "strip" << 60 << 120 << 69 << 108;
    // Not a shifted copy of the lone stop button: this part covers 35 columns, 144 to 178, the
    // lone one 37, 38 to 74.
    QTest::newRow("strip stop part") << "strip" << 120 << 300 << 144 << 178;
    // Starts right after the last pause column, 37, and ends before the first play column, 69, so
    // the whole gap is covered.
    QTest::newRow("nothing between pause and play") << "strip" << 38 << 69 << INT_MAX << INT_MIN;
    QTest::newRow("nothing between play and stop") << "strip" << 109 << 144 << INT_MAX << INT_MIN;
}

void tst_TransportShapes::extents()
{
    QFETCH(QString, shape);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, first);
    QFETCH(int, last);
    // Only the outermost columns are compared; holes such as the bites are left to the pixel rows.
    QCOMPARE(columns(shapeNamed(shape), from, to), qMakePair(first, last));
}

void tst_TransportShapes::lampsLieInsideTheShapes_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<lamps::Glyph>("glyph");
    // Added to a glyph's x to get the column in the window's shape; 0 where both count from the
    // same origin.
    QTest::addColumn<int>("pictureLeft");
    QTest::newRow("pause bars") << "pause" << lamps::Glyph::Pause << 0;
    QTest::newRow("play triangle") << "play" << lamps::Glyph::Play << 0;
    QTest::newRow("strip bars") << "strip" << lamps::Glyph::StripPause << 0;
    QTest::newRow("strip triangle") << "strip" << lamps::Glyph::StripPlay << 0;
    QTest::newRow("strip block") << "strip" << lamps::Glyph::StripStop << 0;
    // Reuses the strip's stop glyph, whose columns must be moved into those of the lone stop
    // window.
    QTest::newRow("lone stop block")
        << "stop" << lamps::Glyph::StripStop << transport::kStopPictureLeft;
}

// Every lamp pixel is on screen: the window's shape shows the whole glyph.
void tst_TransportShapes::lampsLieInsideTheShapes()
{
    QFETCH(QString, shape);
    QFETCH(lamps::Glyph, glyph);
    QFETCH(int, pictureLeft);
    const region::Shape s = shapeNamed(shape);
    // The first pixel outside ends the row, and the message gives its glyph coordinates, before
    // pictureLeft is added.
    for (const QPoint &p : lamps::pixels(glyph))
        QVERIFY2(s.contains(p.x() + pictureLeft, p.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void tst_TransportShapes::stripZones_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<Command>("command");
    // Rows sit on both sides of each zone boundary. The zones do not match the drawn parts
    // exactly: play reacts from 68 to 109 but is drawn from 69 to 108, and pause ends at 35
    // although its horn reaches 37.
    QTest::newRow("0") << 0 << Command::Pause;
    QTest::newRow("35") << 35 << Command::Pause;
    QTest::newRow("36") << 36 << Command::None;
    QTest::newRow("67") << 67 << Command::None;
    QTest::newRow("68") << 68 << Command::Play;
    QTest::newRow("109") << 109 << Command::Play;
    QTest::newRow("110") << 110 << Command::None;
    QTest::newRow("142") << 142 << Command::None;
    QTest::newRow("143") << 143 << Command::Stop;
    QTest::newRow("179") << 179 << Command::Stop;
    QTest::newRow("180") << 180 << Command::None;
}

void tst_TransportShapes::stripZones()
{
    QFETCH(int, x);
    QFETCH(Command, command);
    QCOMPARE(transport::stripZone(x), command);
}

void tst_TransportShapes::stopWindowPress_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("x");
    QTest::addColumn<Command>("command");
    QTest::newRow("locked, play zone") << true << false << true << 90 << Command::Play;
    QTest::newRow("locked, gap") << true << false << true << 50 << Command::None;
    // Ctrl takes precedence over the zone: the same column without it gives Play.
    QTest::newRow("locked, ctrl moves in a zone") << true << true << true << 90 << Command::Move;
    QTest::newRow("locked, ctrl moves in a gap") << true << true << true << 50 << Command::Move;
    // Column 90 lies in the play zone, so None here comes from the button, not from the position.
    QTest::newRow("locked, right") << false << false << true << 90 << Command::None;
    QTest::newRow("locked, right with ctrl") << false << true << true << 90 << Command::None;
    // Unlocked, the column no longer matters: 50 is a gap in the strip and 10 its pause zone, yet
    // both give Stop.
    QTest::newRow("unlocked stops anywhere") << true << false << false << 50 << Command::Stop;
    QTest::newRow("unlocked, in the pause zone") << true << false << false << 10 << Command::Stop;
    QTest::newRow("unlocked, ctrl moves") << true << true << false << 160 << Command::Move;
    QTest::newRow("unlocked, right") << false << false << false << 160 << Command::None;
}

void tst_TransportShapes::stopWindowPress()
{
    QFETCH(bool, left);
    QFETCH(bool, ctrl);
    QFETCH(bool, locked);
    QFETCH(int, x);
    QFETCH(Command, command);
    // Three bools in a row: swapped arguments would still compile, so keep them in this order.
    QCOMPARE(transport::stopWindowPress(left, ctrl, locked, x), command);
}

// The full truth table of the two flags: Move needs both, and one alone does nothing.
void tst_TransportShapes::buttonWindowPress()
{
    QCOMPARE(transport::buttonWindowPress(true, true), Command::Move);
    QCOMPARE(transport::buttonWindowPress(true, false), Command::None);
    QCOMPARE(transport::buttonWindowPress(false, true), Command::None);
    QCOMPARE(transport::buttonWindowPress(false, false), Command::None);
}

// Runs on a QCoreApplication, so no display is needed, but tests added here cannot create widgets.
// The moc include below is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_TransportShapes)
#include "tst_transportshapes.moc"
