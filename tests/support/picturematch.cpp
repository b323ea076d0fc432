/*
 * Samples a grid over the reference picture and counts the points whose colour the screenshot
 * repeats.
 */
#include "picturematch.h"

namespace {

// The largest difference in one channel: (10,20,30) against (15,50,30) gives 30.
int distance(QRgb a, QRgb b)
{
    return qMax(qAbs(qRed(a) - qRed(b)),
                qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
}

} // namespace

int matchingPoints(const QImage &shot, QPoint at, const QImage &reference, int *compared)
{
    int matched = 0;
    *compared = 0;
    // The margin of 10 keeps the neighbours, 4 pixels away, inside the reference; a width of 40
    // gives columns 10 and 25.
    for (int y = 10; y < reference.height() - 10; y += 15) {
        for (int x = 10; x < reference.width() - 10; x += 15) {
            const QRgb want = reference.pixel(x, y);
            bool flat = true;
            for (const QPoint d : {QPoint(-4, 0), QPoint(4, 0), QPoint(0, -4), QPoint(0, 4)})
                flat = flat && distance(reference.pixel(QPoint(x, y) + d), want) < 16;
            if (!flat)
                continue;
            ++*compared;
            matched += distance(shot.pixel(at + QPoint(x, y)), want) <= 40 ? 1 : 0;
        }
    }
    return matched;
}
