/*
 * Draws the button in layers within one paint: a dark ground, the glyph, a veil when disabled and
 * the focus ring last, so that nothing covers it.
 */
#include "bitbtn.h"

#include <QPainter>

namespace {

// Whole pixel values are compared, so the corner's colour turns transparent wherever it occurs,
// inside the drawing too.
QImage withTransparentCorner(QImage glyph)
{
    if (glyph.isNull())
        return glyph;
    // One 32-bit value with alpha for each pixel: the QRgb cast below relies on this layout.
    glyph = glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < glyph.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(glyph.scanLine(y));
        for (int x = 0; x < glyph.width(); ++x)
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return glyph;
}

} // namespace

TBitBtn::TBitBtn(QWidget *parent, const QImage &glyph, const QString &hint)
    : QAbstractButton(parent)
    , m_glyph(withTransparentCorner(glyph))
{
    setToolTip(hint);
    setAccessibleName(hint);
    // Reached with Tab (Space presses it); a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void TBitBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x10, 0x60));
    // Held down, the picture shifts one pixel right and down over the fixed ground.
    const QPoint offset = isDown() ? QPoint(1, 1) : QPoint(0, 0);
    p.drawImage(offset, m_glyph);
    if (!isEnabled())
        p.fillRect(rect(), QColor(0x08, 0x08, 0x30, 150));
    if (hasFocus()) {
        // The focus mark: a bright ring inside the button's rounded outline.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF, 0xFF, 0x00), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4, 4);
    }
}
