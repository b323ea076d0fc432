#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace placement {

// Top-left corner that centres a window of `size` on the virtual desktop `desktop` (the
// rectangle spanning all screens); each coordinate is truncated and raised to 0 when negative.
QPoint desktopCentre(const QRect &desktop, const QSize &size);

} // namespace placement
