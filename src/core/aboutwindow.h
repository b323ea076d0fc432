#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace about {

// The outline of the armchair in the About picture, in window pixels, closed from the last point
// back to the first; filled with the even-odd rule it is the About window's shape.
const QList<QPoint> &outline();

// The seated figure: a left press inside it closes the window.
constexpr QRect closeRect()
{
    return QRect(QPoint(281, 141), QPoint(384, 274));
}

enum class Press { Ignore, Hide, Move };

// What a press on the About picture does: only the left button counts; on the figure it hides
// the window, anywhere else it drags it. Modifier keys play no part.
Press pressAction(bool leftButton, int x, int y);

// Left edge that centres a window of `width` over a window at `ownerLeft` of `ownerWidth`; the
// half of an odd difference is truncated towards zero.
int centredLeft(int ownerLeft, int ownerWidth, int width);

} // namespace about
