#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

#include <vector>

namespace region {

// A run of pixels [x0, x1) on row y.
struct Span
{
    int y;
    int x0;
    int x1;
    bool operator==(const Span &o) const = default;
};

enum class Mode { Or, Diff, Xor };

// A set of pixels kept as spans sorted by row, then column, never overlapping or touching.
// A pixel belongs to a shape when its centre lies inside the shape's outline; the right and
// bottom edges of rectangles are exclusive.
class Shape
{
public:
    Shape() = default;
    explicit Shape(std::vector<Span> spans);

    bool contains(int x, int y) const;
    bool isEmpty() const { return m_spans.empty(); }
    const std::vector<Span> &spans() const { return m_spans; }
    QRect bounds() const;

    Shape combined(const Shape &other, Mode mode) const;

    bool operator==(const Shape &o) const = default;

private:
    std::vector<Span> m_spans;
};

Shape rect(int left, int top, int right, int bottom);
// Rectangle with corners rounded by an ellipse of ellipseWidth x ellipseHeight; an ellipse at
// least as large as the rectangle gives the ellipse inscribed in it.
Shape roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
Shape ellipse(int left, int top, int right, int bottom);
// Polygon closed from the last point back to the first, filled with the even-odd rule.
Shape polygon(const QList<QPoint> &points);

} // namespace region
