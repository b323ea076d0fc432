#pragma once

#include "core/region.h"

#include <QList>
#include <QPoint>

class QRegion;
class QWidget;

// Window regions: shapes are built and combined as pixel sets, then handed to a window, which
// keeps only that part of itself on screen and lets clicks elsewhere through.
using HRGN = region::Shape;

enum RgnMode { RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4 };

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const QList<QPoint> &points); // even-odd ("alternate") fill
// Combines `src` into `dest` with the given mode, as in dest := dest <mode> src.
void CombineRgn(HRGN &dest, const HRGN &src, RgnMode mode);
// Gives the window its shape; `redraw` repaints it at once. A control's shape is cut to the
// control: a part reaching past its edge shows nothing of it.
void SetWindowRgn(QWidget *window, const HRGN &shape, bool redraw);

// Called after `viewport` moved its pixels by dx, dy (QWidget::scroll): paints again what the
// copy carried over the edge of a shape, of the viewport's own or of a widget around it. Outside
// the shape the pixels are those of the window behind; copied along, they showed as dark corners
// in the rows, and rows' pixels over the window behind.
void RepaintScrolledShapeEdges(QWidget *viewport, int dx, int dy);

QRegion ToQRegion(const HRGN &shape);

// Makes every region creation fail with an error (used by tests of the failure paths).
void FailRegionCreation(bool fail);
