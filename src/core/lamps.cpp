/*
 * Works out which pixels each status lamp covers, in which colour, and in which state it is lit.
 * segments describes a glyph as pen strokes, line turns a stroke into pixels, and pixels joins
 * them without repeats. litColour and lit are independent of the geometry and depend on their
 * arguments alone.
 */
#include "lamps.h"

#include <QSet>

#include <cstdlib>

namespace lamps {

std::vector<QPoint> line(QPoint from, QPoint to)
{
    std::vector<QPoint> out;
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    // Equal end points give zero steps and thus no pixel at all.
    const int steps = std::max(std::abs(dx), std::abs(dy));
    out.reserve(std::size_t(steps));
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int major = xMajor ? std::abs(dx) : std::abs(dy);
    const int minor = xMajor ? std::abs(dy) : std::abs(dx);
    // Error term doubled so that the half-pixel threshold stays integral; a tie keeps the minor
    // coordinate where it is.
    int error = 0;
    int a = 0; // offset along the major axis
    int b = 0; // offset along the minor axis
    for (int i = 0; i < steps; ++i) {
        out.push_back(xMajor ? QPoint(from.x() + sx * a, from.y() + sy * b)
                             : QPoint(from.x() + sx * b, from.y() + sy * a));
        ++a;
        error += 2 * minor;
        // From (14, 9) to (31, 17) major is 17 and minor 8. The error is 16 after one step, so y
        // stays 9; after two it is 32, so y becomes 10 and the error drops to -2.
        if (error > major) {
            ++b;
            error -= 2 * major;
        }
    }
    return out;
}

std::vector<Segment> segments(Glyph glyph)
{
    std::vector<Segment> out;
    switch (glyph) {
    case Glyph::Pause:
    case Glyph::StripPause: {
        // The two pause glyphs differ only in starting one row apart. As end pixels are left out,
        // the bars cover columns 14 to 18 and 20 to 24, with column 19 free between them.
        const int first = glyph == Glyph::Pause ? 14 : 15;
        for (int y = first; y < first + 10; ++y) {
            out.push_back({{14, y}, {19, y}});
            out.push_back({{20, y}, {25, y}});
        }
        break;
    }
    case Glyph::Play:
        // Eighteen strokes fan in from the left edge to one tip. The tip is the end point of each,
        // so column 31 stays unpainted and the triangle ends at column 30.
        for (int y = 9; y <= 26; ++y)
            out.push_back({{14, y}, {31, 17}});
        break;
    case Glyph::StripPlay:
        for (int y = 9; y <= 26; ++y)
            out.push_back({{82, y}, {99, 17}});
        break;
    case Glyph::StripStop:
        for (int y = 14; y <= 25; ++y)
            out.push_back({{155, y}, {166, y}});
        break;
    }
    return out;
}

std::vector<QPoint> pixels(Glyph glyph)
{
    std::vector<QPoint> out;
    QSet<QPoint> seen;
    for (const Segment &s : segments(glyph)) {
        for (const QPoint &p : line(s.from, s.to)) {
            // The strokes of a triangle run together near the tip and share pixels; the first one
            // to reach a pixel sets its place in the order.
            if (!seen.contains(p)) {
                seen.insert(p);
                out.push_back(p);
            }
        }
    }
    return out;
}

unsigned litColour(Glyph glyph)
{
    switch (glyph) {
    case Glyph::Pause:
    case Glyph::StripPause:
        return 0xFFFFFF00; // yellow
    case Glyph::Play:
    case Glyph::StripPlay:
        return 0xFF00FF00; // lime
    case Glyph::StripStop:
        return 0xFFFF0000; // red
    }
    // Reached only by a value outside the enumeration.
    return kDark;
}

bool lit(Glyph glyph, State state)
{
    switch (glyph) {
    case Glyph::Pause:
    case Glyph::StripPause:
        return state == State::Paused;
    case Glyph::Play:
    case Glyph::StripPlay:
        return state == State::Playing;
    case Glyph::StripStop:
        return state == State::Stopped;
    }
    return false;
}

} // namespace lamps
