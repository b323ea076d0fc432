#pragma once

#include "core/lamps.h"

#include <QImage>

#include <initializer_list>

class TImage;

// A transport picture from the program's resources, as a 32-bit bitmap the lamps paint into.
QImage LoadTransportPicture(const char *name);
// Paints the glyphs' lamps into the picture, each lit or black as the state has it; a visible
// picture shows them at once, in one repaint.
void PaintLamps(TImage *image, std::initializer_list<lamps::Glyph> glyphs, lamps::State state);
