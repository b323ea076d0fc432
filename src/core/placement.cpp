/*
 * Computes window geometry from its arguments alone: one function centres a window, the other
 * first scales a video to fit and then positions the window at its final size.
 */
#include "placement.h"

#include <algorithm>

namespace placement {

QPoint desktopCentre(const QRect &desktop, const QSize &size)
{
    const int left = (desktop.width() - size.width()) / 2;
    const int top = (desktop.height() - size.height()) / 2;
    return QPoint(std::max(0, left), std::max(0, top));
}

PreviewFit fitPreview(const QSize &video, const QSize &frame, const QPoint &topLeft,
                      const QRect &available)
{
    // 64 bits keep the products below from overflowing.
    const qint64 maxWidth = std::max(0, available.width() - frame.width());
    const qint64 maxHeight = std::max(0, available.height() - frame.height());
    qint64 width = std::max(0, video.width());
    qint64 height = std::max(0, video.height());
    // The side that overshoots most sets the scale; the other follows it, rounded down.
    if (width > maxWidth && width * maxHeight >= height * maxWidth) {
        height = height * maxWidth / width;
        width = maxWidth;
    } else if (height > maxHeight) {
        // The width is computed before the height is overwritten: a 1920x1080 video with room for
        // 1264x680 becomes 1208x680.
        width = width * maxHeight / height;
        height = maxHeight;
    }
    const QSize size(int(width) + frame.width(), int(height) + frame.height());
    const auto inside = [](int at, int length, int first, int room) {
        // The outer max wins when length exceeds room, so an oversized window starts at first.
        return std::max(first, std::min(at, first + room - length));
    };
    const QPoint place(inside(topLeft.x(), size.width(), available.left(), available.width()),
                       inside(topLeft.y(), size.height(), available.top(), available.height()));
    return {QRect(place, size), QSize(int(width), int(height))};
}

} // namespace placement
