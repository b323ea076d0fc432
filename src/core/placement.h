#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace placement {

// Top-left corner that centres a window of `size` on the virtual desktop `desktop` (the
// rectangle spanning all screens); each coordinate is truncated and raised to 0 when negative.
QPoint desktopCentre(const QRect &desktop, const QSize &size);

// The preview window around a video: where it goes and how large the video is shown.
struct PreviewFit
{
    QRect window;
    QSize video;
};

// Fits the preview window, a frame adding `frame` (width and height) around a video of `video`
// pixels, into the screen's `available` area. A video too large for the area is scaled down,
// keeping its aspect ratio, to the largest size whose window fits. The window keeps its top-left
// corner `topLeft` where the whole window fits; otherwise it moves only as far as it must to lie
// inside the area (at its top-left when larger still).
PreviewFit fitPreview(const QSize &video, const QSize &frame, const QPoint &topLeft,
                      const QRect &available);

} // namespace placement
