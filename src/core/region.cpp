/*
 * Builds pixel shapes from rectangles, ellipses and polygons, and combines them row by row.
 * Outlines are tested at pixel centres and turned into half-open runs. Polygons and combinations
 * collect their runs in a map keyed by row, which is merged and flattened into a Shape; rectangles
 * and rounded rectangles yield at most one run per row and go to the Shape directly. Lookups and
 * bounds rely on the row order that the Shape constructor sets up.
 */
#include "region.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace region {

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Sorts and merges runs so that none overlap or touch.
Runs normalised(Runs runs)
{
    std::sort(runs.begin(), runs.end());
    Runs out;
    for (const auto &r : runs) {
        // Empty or reversed runs are dropped here, so callers need not filter them.
        if (r.first >= r.second)
            continue;
        // Using <= also joins runs that merely touch: [0, 3) and [3, 5) become [0, 5).
        if (!out.empty() && r.first <= out.back().second)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

// Boolean combination of two normalised run lists of one row.
Runs combineRow(const Runs &a, const Runs &b, Mode mode)
{
    // Membership in a and b can change only at a run's end, so testing the left edge of each
    // interval between neighbouring edges decides the whole interval. With a = [0, 10) and b = [5,
    // 15) the edges are 0, 5, 10, 15, and Xor keeps [0, 5) and [10, 15).
    std::vector<int> edges;
    for (const auto &r : a) {
        edges.push_back(r.first);
        edges.push_back(r.second);
    }
    for (const auto &r : b) {
        edges.push_back(r.first);
        edges.push_back(r.second);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    auto inside = [](const Runs &runs, int x) {
        for (const auto &r : runs)
            if (x >= r.first && x < r.second)
                return true;
        return false;
    };
    Runs out;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x = edges[i];
        const bool ia = inside(a, x);
        const bool ib = inside(b, x);
        bool keep = false;
        switch (mode) {
        case Mode::Or:
            keep = ia || ib;
            break;
        case Mode::Diff:
            keep = ia && !ib;
            break;
        case Mode::Xor:
            keep = ia != ib;
            break;
        }
        if (keep)
            out.emplace_back(x, edges[i + 1]);
    }
    // Neighbouring kept intervals touch, as Or's [0, 5), [5, 10) and [10, 15) do, and are joined
    // here into [0, 15).
    return normalised(out);
}

std::map<int, Runs> byRow(const std::vector<Span> &spans)
{
    std::map<int, Runs> rows;
    for (const auto &s : spans)
        rows[s.y].emplace_back(s.x0, s.x1);
    return rows;
}

// The map iterates in ascending y and each row is normalised, so the spans come out in order and
// disjoint; rows left without runs add nothing.
Shape fromRows(const std::map<int, Runs> &rows)
{
    std::vector<Span> spans;
    for (const auto &[y, runs] : rows)
        for (const auto &r : normalised(runs))
            spans.push_back({y, r.first, r.second});
    return Shape(std::move(spans));
}

// Pixels of row y whose centres lie in the ellipse centred at (cx, cy) with radii rx, ry.
bool ellipseRun(double cx, double cy, double rx, double ry, int y, int &x0, int &x1)
{
    if (rx <= 0 || ry <= 0)
        return false;
    const double dy = (y + 0.5 - cy) / ry;
    if (dy * dy > 1.0)
        return false;
    // For centre (5, 5), both radii 5 and row 0, dy is -0.9 and half about 2.18, which gives the
    // run [3, 7).
    const double half = rx * std::sqrt(1.0 - dy * dy);
    // Smallest x with x + 0.5 >= cx - half, largest with x + 0.5 <= cx + half.
    x0 = static_cast<int>(std::ceil(cx - half - 0.5 - 1e-9));
    // The 1e-9 keeps a centre lying exactly on the outline inside despite rounding; the final + 1
    // makes the end exclusive.
    x1 = static_cast<int>(std::floor(cx + half - 0.5 + 1e-9)) + 1;
    return x1 > x0;
}

} // namespace

// Only sorts: it neither merges spans nor drops empty ones, so callers must pass non-empty spans
// that do not overlap or touch.
Shape::Shape(std::vector<Span> spans)
    : m_spans(std::move(spans))
{
    std::sort(m_spans.begin(), m_spans.end(),
              [](const Span &a, const Span &b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
}

bool Shape::contains(int x, int y) const
{
    // The binary search finds the first span of row y and relies on the sorted order; the row's
    // spans are then scanned in turn.
    auto it = std::lower_bound(m_spans.begin(), m_spans.end(), y,
                               [](const Span &s, int row) { return s.y < row; });
    for (; it != m_spans.end() && it->y == y; ++it)
        if (x >= it->x0 && x < it->x1)
            return true;
    return false;
}

QRect Shape::bounds() const
{
    if (m_spans.empty())
        return {};
    int left = m_spans.front().x0, right = m_spans.front().x1;
    for (const auto &s : m_spans) {
        left = std::min(left, s.x0);
        right = std::max(right, s.x1);
    }
    // QRect takes inclusive corners, hence right - 1, while the rows of the first and last span
    // already are inclusive.
    return QRect(QPoint(left, m_spans.front().y), QPoint(right - 1, m_spans.back().y));
}

Shape Shape::combined(const Shape &other, Mode mode) const
{
    auto a = byRow(m_spans);
    auto b = byRow(other.m_spans);
    std::map<int, Runs> out;
    // Checking count first keeps b[y] from inserting an empty row into b.
    for (const auto &[y, runs] : a)
        out[y] = combineRow(runs, b.count(y) ? b[y] : Runs{}, mode);
    // Rows found only in the other shape survive Or and Xor, but Diff leaves them empty.
    for (const auto &[y, runs] : b)
        if (!a.count(y))
            out[y] = combineRow(Runs{}, runs, mode);
    return fromRows(out);
}

Shape rect(int left, int top, int right, int bottom)
{
    std::vector<Span> spans;
    if (right > left)
        for (int y = top; y < bottom; ++y)
            spans.push_back({y, left, right});
    return Shape(std::move(spans));
}

Shape roundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return {};
    // Capping the ellipse at the rectangle's size lets opposite corner arcs meet in the middle but
    // never cross.
    const double rx = std::min(ellipseWidth, w) / 2.0;
    const double ry = std::min(ellipseHeight, h) / 2.0;
    std::vector<Span> spans;
    for (int y = top; y < bottom; ++y) {
        const double py = y + 0.5;
        int x0 = left, x1 = right;
        // In the band of the corner ellipses the row is narrowed to the corner arcs.
        double cy = -1;
        if (py < top + ry)
            cy = top + ry;
        else if (py > bottom - ry)
            cy = bottom - ry;
        if (cy >= 0 && rx > 0) {
            int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
            const bool hasLeft = ellipseRun(left + rx, cy, rx, ry, y, a0, a1);
            const bool hasRight = ellipseRun(right - rx, cy, rx, ry, y, b0, b1);
            // A row whose centre line misses every pixel centre of a corner ellipse gets no span
            // at all.
            if (!hasLeft || !hasRight)
                continue;
            // The left corner ellipse supplies the start of the row and the right one its end;
            // everything between is filled.
            x0 = std::max(left, a0);
            x1 = std::min(right, b1);
        }
        if (x1 > x0)
            spans.push_back({y, x0, x1});
    }
    return Shape(std::move(spans));
}

Shape ellipse(int left, int top, int right, int bottom)
{
    // With an ellipse as large as the rectangle, the left and right corner ellipses coincide.
    return roundRect(left, top, right, bottom, right - left, bottom - top);
}

Shape polygon(const QList<QPoint> &points)
{
    if (points.size() < 3)
        return {};
    int top = points.front().y(), bottom = top;
    for (const auto &p : points) {
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    std::map<int, Runs> rows;
    std::vector<double> xs;
    for (int y = top; y < bottom; ++y) {
        // Vertices have integer coordinates, so a scan line at y + 0.5 never passes through one.
        // Each row therefore crosses the closed outline an even number of times.
        const double py = y + 0.5;
        xs.clear();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPoint a = points[i];
            const QPoint b = points[(i + 1) % points.size()];
            // Skips edges with both ends on the same side of the scan line, horizontal ones
            // included, so the division below never has a zero divisor.
            if ((a.y() <= py) == (b.y() <= py))
                continue;
            xs.push_back(a.x() + (py - a.y()) * (b.x() - a.x()) / double(b.y() - a.y()));
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit, which is the even-odd rule. For the triangle
        // (0, 0), (4, 0), (0, 4), row 0 crosses at 0 and 3.5 and yields [0, 3), as the centre 3.5
        // lies on the excluded end.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Pixels whose centre x + 0.5 lies in [xs[i], xs[i+1]).
            const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5));
            const int x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5));
            if (x1 > x0)
                rows[y].emplace_back(x0, x1);
        }
    }
    return fromRows(rows);
}

} // namespace region
