#include "aboutwindow.h"

namespace about {

const QList<QPoint> &outline()
{
    static const QList<QPoint> points{
        // Outer side of the left arm, then over its top.
        {6, 595},
        {4, 588},
        {32, 559},
        {40, 440},
        {40, 390},
        {29, 280},
        {31, 270},
        {41, 255},
        {50, 250},
        {60, 244},
        {70, 241},
        {80, 237},
        {90, 236},
        {100, 235},
        {110, 236},
        {115, 237},
        // Left side of the back, then its cushioned top.
        {115, 200},
        {120, 160},
        {125, 145},
        {127, 101},
        {133, 70},
        {141, 50},
        {150, 35},
        {160, 25},
        {170, 18},
        {180, 13},
        {190, 10},
        {210, 6},
        {230, 7},
        {258, 14},
        {290, 5},
        {320, 1},
        {350, 2},
        {380, 7},
        {399, 13},
        {420, 9},
        {450, 7},
        {480, 14},
        {500, 25},
        {513, 38},
        // Right side of the back, over the right arm and down its outer side.
        {524, 57},
        {532, 77},
        {535, 90},
        {538, 110},
        {538, 145},
        {543, 180},
        {546, 232},
        {570, 235},
        {590, 239},
        {610, 250},
        {619, 264},
        {623, 280},
        {620, 310},
        {611, 420},
        {614, 561},
        {635, 581},
        {633, 590}};
    return points;
}

Press pressAction(bool leftButton, int x, int y)
{
    if (!leftButton)
        return Press::Ignore;
    return closeRect().contains(x, y) ? Press::Hide : Press::Move;
}

int centredLeft(int ownerLeft, int ownerWidth, int width)
{
    return ownerLeft + (ownerWidth - width) / 2;
}

} // namespace about
