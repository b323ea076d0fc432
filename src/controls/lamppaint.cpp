#include "lamppaint.h"

#include "platform/image.h"

QImage LoadTransportPicture(const char *name)
{
    return QImage(QStringLiteral(":/forms/%1.png").arg(QLatin1String(name)))
        .convertToFormat(QImage::Format_RGB32);
}

void PaintLamp(TImage *image, lamps::Glyph glyph, bool lit)
{
    QImage &picture = image->Picture();
    const QRgb colour = lit ? lamps::litColour(glyph) : lamps::kDark;
    const QRect bounds = picture.rect();
    for (const QPoint &p : lamps::pixels(glyph))
        if (bounds.contains(p))
            picture.setPixel(p, colour);
    image->update();
}
