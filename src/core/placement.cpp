#include "placement.h"

#include <algorithm>

namespace placement {

QPoint desktopCentre(const QRect &desktop, const QSize &size)
{
    const int left = (desktop.width() - size.width()) / 2;
    const int top = (desktop.height() - size.height()) / 2;
    return QPoint(std::max(0, left), std::max(0, top));
}

} // namespace placement
