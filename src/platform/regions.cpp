#include "regions.h"

#include "exception.h"

#include <QCoreApplication>
#include <QRegion>
#include <QWidget>

namespace {

// Stays set across calls until FailRegionCreation(false), so a test must reset it.
bool g_failCreation = false;

void checkCreation()
{
    if (g_failCreation)
        throw Exception(QCoreApplication::translate("regions", "Cannot create the window region"));
}

} // namespace

void FailRegionCreation(bool fail)
{
    g_failCreation = fail;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight)
{
    checkCreation();
    return region::roundRect(left, top, right, bottom, ellipseWidth, ellipseHeight);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom)
{
    checkCreation();
    return region::ellipse(left, top, right, bottom);
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    checkCreation();
    return region::rect(left, top, right, bottom);
}

HRGN CreatePolygonRgn(const QList<QPoint> &points)
{
    checkCreation();
    return region::polygon(points);
}

void CombineRgn(HRGN &dest, const HRGN &src, RgnMode mode)
{
    // Every mode other than RGN_OR and RGN_DIFF ends up as Xor.
    const auto m = mode == RGN_OR     ? region::Mode::Or
                   : mode == RGN_DIFF ? region::Mode::Diff
                                      : region::Mode::Xor;
    dest = dest.combined(src, m);
}

QRegion ToQRegion(const HRGN &shape)
{
    QRegion out;
    const auto &spans = shape.spans();
    QList<QRect> rects;
    rects.reserve(qsizetype(spans.size()));
    // x1 is exclusive: a span with x0 2, x1 6 becomes a rectangle 4 wide and 1 high, covering
    // pixels 2 to 5.
    for (const auto &s : spans)
        rects.append(QRect(s.x0, s.y, s.x1 - s.x0, 1));
    // setRects does not sort or merge, so the spans must come ordered by row, then x, without
    // overlapping.
    out.setRects(rects.constData(), int(rects.size()));
    return out;
}

void SetWindowRgn(QWidget *window, const HRGN &shape, bool redraw)
{
    QRegion region = ToQRegion(shape);
    // Qt counts a control's shape beyond its edge as covered by the control, which paints none
    // of it: the window below was left unpainted there (a dark strip, and a focus ring that once
    // lay there stayed on the screen).
    if (!window->isWindow())
        region &= window->rect();
    window->setMask(region);
    if (redraw)
        window->update();
}

void RepaintScrolledShapeEdges(QWidget *viewport, int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const QRect area = viewport->rect();
    QRegion shape(area);
    QWidget *top = viewport;
    for (QWidget *w = viewport; w; w = w->parentWidget()) {
        if (w->isWindow()) {
            top = w;
            break;
        }
        if (!w->mask().isEmpty())
            shape &= w->mask().translated(-viewport->mapTo(w, QPoint()));
    }
    const QRegion outside = QRegion(area) - shape;
    if (outside.isEmpty())
        return;
    // The pixels move along one line: what came from outside lies in the same columns (or rows),
    // at a distance the caller need not know exactly.
    QRegion smeared;
    for (const QRect &r : outside) {
        if (dy != 0)
            smeared += QRect(r.left(), area.top(), r.width(), area.height());
        if (dx != 0)
            smeared += QRect(area.left(), r.top(), area.width(), r.height());
    }
    viewport->update(smeared);
    // The parts outside the shape show what lies behind; the viewport cannot paint them, and an
    // update of the window alone paints none of the pixels its opaque children cover: every
    // widget there paints again, but those of the scrolled box.
    if (top == viewport)
        return;
    const QRegion behind = outside.translated(viewport->mapTo(top, QPoint()));
    top->update(behind);
    // The window's child holding the viewport.
    QWidget *box = viewport;
    while (box->parentWidget() != top)
        box = box->parentWidget();
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != top || w == box || box->isAncestorOf(w))
            continue;
        const QRegion part = behind.translated(-w->mapTo(top, QPoint())) & w->rect();
        if (!part.isEmpty())
            w->update(part);
    }
}
