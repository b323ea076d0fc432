#pragma once

#include <QPoint>

#include <vector>

namespace lamps {

// A straight line drawn with a one-pixel pen from `from` towards `to`.
struct Segment
{
    QPoint from;
    QPoint to;
};

// Pixels of a one-pixel line from `from` to `to`: the start pixel is painted, the end pixel is
// not. Steps along the longer axis, one pixel per step, taking the nearest pixel on the other.
std::vector<QPoint> line(QPoint from, QPoint to);

// The glyphs the status lamps paint over: the pause window's bars, the play window's triangle,
// and the strip's bars, triangle and block.
enum class Glyph { Pause, Play, StripPause, StripPlay, StripStop };

// The segments that paint a glyph, row by row from the top, in drawing order.
std::vector<Segment> segments(Glyph glyph);
// Every pixel the segments of a glyph paint, in drawing order (no pixel twice).
std::vector<QPoint> pixels(Glyph glyph);
// The colour a glyph is lit in, as 0xAARRGGBB: pause yellow, play lime, stop red.
unsigned litColour(Glyph glyph);
constexpr unsigned kDark = 0xFF000000; // black

// What the lamps show of the preview: each state lights its own glyphs (in the strip and in its
// own window) and leaves every other glyph black.
enum class State { Stopped, Playing, Paused };
bool lit(Glyph glyph, State state);

} // namespace lamps
