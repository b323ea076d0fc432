#pragma once

#include <QImage>
#include <QPoint>

// How many points of a grid over `reference`, away from the edges of its areas of one colour
// (where scaling blends colours), `shot` shows in about the same colour with the reference's top
// left corner at `at`. `compared` tells how many points were looked at.
int matchingPoints(const QImage &shot, QPoint at, const QImage &reference, int *compared);
