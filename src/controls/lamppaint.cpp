/*
 * Loads transport pictures and recolours their lamps pixel by pixel in the image widget's own
 * picture, leaving the other pixels alone.
 */
#include "lamppaint.h"

#include "widgets/formpictures.h"
#include "widgets/image.h"

QImage LoadTransportPicture(const char *name)
{
    // In a palette format setPixel would take a colour index, not a colour.
    return FormPicture(name).convertToFormat(QImage::Format_RGB32);
}

void PaintLamps(TImage *image, std::initializer_list<lamps::Glyph> glyphs, lamps::State state)
{
    QImage &picture = image->Picture();
    const QRect bounds = picture.rect();
    for (const lamps::Glyph glyph : glyphs) {
        const QRgb colour = lamps::lit(glyph, state) ? lamps::litColour(glyph) : lamps::kDark;
        for (const QPoint &p : lamps::pixels(glyph))
            if (bounds.contains(p))
                picture.setPixel(p, colour);
    }
    image->update();
}
