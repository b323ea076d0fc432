#include "regions.h"

#include "exception.h"

#include <QCoreApplication>
#include <QRegion>
#include <QWidget>

namespace {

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
    for (const auto &s : spans)
        rects.append(QRect(s.x0, s.y, s.x1 - s.x0, 1));
    out.setRects(rects.constData(), int(rects.size()));
    return out;
}

void SetWindowRgn(QWidget *window, const HRGN &shape, bool redraw)
{
    window->setMask(ToQRegion(shape));
    if (redraw)
        window->update();
}
